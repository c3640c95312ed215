/*
 * Plays the game on a copy of its assets from which one control has been removed, and checks how
 * the session fails. Each case names a JSON file, an edit and the expected message; the edit is
 * applied to the parsed file, which is written back before the program starts with ZELVO_ASSETS
 * pointing at the copy. The session must end with code 1, print the message and give no report.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include "../platform/TempDir.h"
#include "BuildInfo.h"
#include "ZelvoProcess.h"

// The bot presses only controls the scene has; content without one of them fails the session loudly.
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Finds a direct child by name, or returns null. The pointer leads into node's own children array,
// so it is good only until that array changes.
json* Child(json& node, const std::string& name) {
    for (json& c : node["children"])
        if (c.value("name", "") == name) return &c;
    return nullptr;
}

// A copy of the shipped assets with one edit, played by the bot.
Result PlayEdited(const TempDir& d, const std::string& file, const std::function<void(json&)>& edit) {
    // The copy lives in the case's own temporary folder, so edits do not add up between cases and
    // the shipped files stay as they are.
    const fs::path assets = d.path / "assets";
    fs::copy(kAssetsDir, assets, fs::copy_options::recursive);
    json doc = json::parse(std::ifstream(assets / file));
    edit(doc);
    // The stream is a temporary that closes at the end of this statement, so the whole file is
    // written before the program reads it.
    std::ofstream(assets / file) << doc.dump(1);
    return Zelvo("ZELVO_ASSETS='" + assets.string() + "'",
                 "--headless --autopilot --runs 1 --seconds 5 --seed 3 --data-dir '" + (d.path / "data").string() + "'");
}

TEST(AutopilotControlsTest, AMissingControlEndsTheSessionWithAClearError) {
    struct Case {
        const char* file;
        std::function<void(json&)> edit;
        const char* message;
    };
    const Case cases[] = {
        {"scenes/ZelvoGame.json",
         [](json& doc) {
             for (json& o : doc["objects"])
                 if (o.value("name", "") == "Canvas") {
                     // This must be a reference: a copy of the array would lose the button without
                     // changing the document that is written back.
                     auto& kids = (*Child(o, "Menu"))["children"];
                     kids.erase(std::remove_if(kids.begin(), kids.end(),
                                               [](const json& c) { return c.value("name", "") == "PlayButton"; }),
                                kids.end());
                 }
         },
         "autopilot: no control under /Canvas/Menu calls ShowingPage=Store"},
        {"templates/ui/ShopPage.json",
         [](json& doc) {
             // Only the key goes. The component stays, so the session still has a shop to look at
             // and the message is about its missing buttons.
             for (json& c : doc["components"])
                 if (c["type"] == "ZelvoShop") c.erase("buttonNextItem");
         },
         "autopilot: the shop /Canvas/Shop has no next or select button"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        TempDir d;
        const Result r = PlayEdited(d, c.file, c.edit);
        EXPECT_EQ(r.code, 1) << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
        // A report contains the key "runs", so its absence from the output shows that none was
        // printed.
        EXPECT_EQ(r.out.find("\"runs\""), std::string::npos) << "no report for a session that could not be played";
    }
}

}  // namespace
