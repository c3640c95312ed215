#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include "../platform/TempDir.h"
#include "BuildInfo.h"

// The bot presses only controls the scene has; content without one of them fails the session loudly.
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Result {
    int code = -1;
    std::string out;
};

Result Zelvo(const std::string& env, const std::string& args) {
    const std::string command = env + " " + std::string(ZELVO_BINARY) + " " + args + " 2>&1";
    Result r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) r.out.append(buf.data(), n);
    const int status = pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

json* Child(json& node, const std::string& name) {
    for (json& c : node["children"])
        if (c.value("name", "") == name) return &c;
    return nullptr;
}

TEST(AutopilotControlsTest, AMenuWithoutTheShopButtonEndsTheSessionWithAClearError) {
    TempDir d;
    const fs::path assets = d.path / "assets";
    fs::copy(kAssetsDir, assets, fs::copy_options::recursive);
    const fs::path scene = assets / "scenes/ZelvoGame.json";
    json doc = json::parse(std::ifstream(scene));
    json* canvas = nullptr;
    for (json& o : doc["objects"])
        if (o.value("name", "") == "Canvas") canvas = &o;
    ASSERT_NE(canvas, nullptr);
    json* menu = Child(*canvas, "Menu");
    ASSERT_NE(menu, nullptr);
    auto& kids = (*menu)["children"];
    const auto before = kids.size();
    kids.erase(std::remove_if(kids.begin(), kids.end(), [](const json& c) { return c.value("name", "") == "PlayButton"; }),
               kids.end());
    ASSERT_EQ(kids.size() + 1, before);
    std::ofstream(scene) << doc.dump(1);

    const Result r = Zelvo("ZELVO_ASSETS='" + assets.string() + "'",
                           "--headless --autopilot --runs 1 --seconds 5 --seed 3 --data-dir '" + (d.path / "data").string() + "'");
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("autopilot: no control under /Canvas/Menu calls ShowingPage=Store"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("\"runs\""), std::string::npos) << "no report for a session that could not be played";
}

}  // namespace
