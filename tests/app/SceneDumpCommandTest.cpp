/*
 * Checks the tree dump made by DumpLoadedTrees, both over the game's own content and over small
 * asset folders written to the temp directory. A dump is JSON keyed by file path without its
 * extension, so a test can compare whole files by key or walk into one object. The assets root and
 * the template cache are static state in SceneBuilder: Assets() points them at a temporary folder
 * and TearDown() points them back, so a test that never calls Assets() reads the real content.
 */
#include "app/SceneDumpCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unistd.h>

#include "../platform/EngineTestSupport.h"
#include "BuildInfo.h"
#include "platform/SceneBuilder.h"

namespace {

namespace fs = std::filesystem;

const fs::path kGolden = fs::path(__FILE__).parent_path() / "data/loaded-trees.json";

class SceneDumpCommandTest : public EngineTest {
protected:
    void TearDown() override {
        // The root goes back together with an emptied cache, so that a template read from the
        // temporary folder cannot answer for a path in the next test.
        SceneBuilder::SetAssetsRoot(kAssetsDir);
        SceneBuilder::ClearTemplateCache();
        EngineTest::TearDown();
        // An empty root_ means Assets() was never called and there is no folder to remove.
        if (!root_.empty()) fs::remove_all(root_);
    }
    // A throwaway assets folder with the given files.
    fs::path Assets(const std::vector<std::pair<std::string, std::string>>& files) {
        // The process id keeps test programs running side by side apart. Within one process the
        // name repeats, so the folder is emptied first, or files left from an earlier call would
        // turn up in the dump.
        const fs::path root = root_ = fs::temp_directory_path() / ("zelvo-dump-" + std::to_string(::getpid()));
        fs::remove_all(root);
        for (const auto& [name, text] : files) {
            // Names carry subfolders, as in "templates/Body.json", and ofstream does not create
            // them.
            fs::create_directories((root / name).parent_path());
            std::ofstream(root / name) << text;
        }
        SceneBuilder::SetAssetsRoot(root.string());
        SceneBuilder::ClearTemplateCache();
        return root;
    }
    fs::path root_;
};

// The content files may be laid out anew (templates extending templates, shared UI blocks), but what
// they load must stay what the golden file records; a meant change refreshes the golden file.
TEST_F(SceneDumpCommandTest, LoadedTreesMatchTheGoldenFile) {
    std::ifstream in(kGolden);
    ASSERT_TRUE(in) << kGolden;
    const Json golden = Json::parse(in);
    std::string error;
    const Json now = DumpLoadedTrees(error);
    ASSERT_EQ(error, "");
    // New files are new content; every file the golden file knows must load as recorded.
    Json known = Json::object();
    // A file missing from the new dump is left out of known and so shows up as a removal. With
    // golden files a and b and a new dump of a and c, known holds just a, and the patch has one
    // entry, for b.
    for (auto it = golden.begin(); it != golden.end(); ++it)
        if (now.contains(it.key())) known[it.key()] = now[it.key()];
    const Json patch = Json::diff(golden, known);
    std::ostringstream first;
    for (size_t i = 0; i < patch.size() && i < 8; ++i) first << "  " << patch[i].dump().substr(0, 300) << "\n";
    EXPECT_TRUE(patch.empty()) << patch.size() << " differences, the first:\n"
                               << first.str()
                               << "when the change is meant: build/debug/zelvo scene dump > tests/app/data/loaded-trees.json";
}

// A fresh engine builds every file from what the first load merged; the trees stay the same.
TEST_F(SceneDumpCommandTest, TheGamesFilesLoadAgainAsTheyLoadedFirst) {
    std::string error;
    const Json first = DumpLoadedTrees(error);
    ASSERT_EQ(error, "");
    Engine::Reset();
    const Json again = DumpLoadedTrees(error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(Json::diff(first, again), Json::array());
}

TEST_F(SceneDumpCommandTest, ExtendedAndWrittenOutFilesLoadTheSameTree) {
    const std::string body = R"({"name": "Body", "components": [{"type": "MeshRenderer", "mesh": "cube"}],
        "children": [{"name": "Wheel", "position": [1, 0, 2]}]})";
    // Red gives no name, yet must load as "Red" rather than the inherited "Body". Its Wheel is
    // matched to Body's by name: position [1, 0, 2] comes from Body and scale [2, 2, 2] from Red.
    Assets({{"templates/Body.json", body},
            {"templates/Red.json", R"({"extends": "@templates/Body", "children": [{"name": "Wheel", "scale": [2, 2, 2]}]})"},
            {"templates/RedFull.json", R"({"name": "Red", "components": [{"type": "MeshRenderer", "mesh": "cube"}],
                "children": [{"name": "Wheel", "position": [1, 0, 2], "scale": [2, 2, 2]}]})"}});
    std::string error;
    const Json dump = DumpLoadedTrees(error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(dump["templates/Red"], dump["templates/RedFull"]);
    // Shows that the dump does tell trees apart, without which the equality above would prove
    // little.
    EXPECT_NE(dump["templates/Red"], dump["templates/Body"]);
}

TEST_F(SceneDumpCommandTest, ReferencesReadAsTheirTargetsPath) {
    // Two children are called Same, so only the full path /B/Same tells which one is meant.
    Assets({{"templates/Item.json", R"({"name": "Item"})"},
            {"scenes/One.json", R"({"objects": [
                {"name": "A", "children": [{"name": "Same"}]},
                {"name": "B", "children": [{"name": "Same", "components": [{"type": "Text", "text": "x"}]}]},
                {"name": "C", "components": [{"type": "ZelvoSpawnAroundObject", "spawnAroundObject": "/B/Same"}]}]})"}});
    std::string error;
    const Json dump = DumpLoadedTrees(error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(dump["scenes/One"][2]["components"][0]["spawnAroundObject"], "scenes/One:/B/Same#Transform");
    EXPECT_EQ(dump["scenes/One"][1]["children"][0]["name"], "Same");
}

TEST_F(SceneDumpCommandTest, ABadFileFailsNamingIt) {
    Assets({{"scenes/Broken.json", R"({"objects": [{"name": "A", "components": [{"type": "NoSuchThing"}]}]})"}});
    std::ostringstream out, err;
    EXPECT_EQ(RunSceneDump(out, err), 1);
    EXPECT_NE(err.str().find("scenes/Broken.json"), std::string::npos) << err.str();
}

}  // namespace
