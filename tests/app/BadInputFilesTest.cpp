/*
 * Feeds broken files to the program and checks the exit code and the text it prints. Each case
 * gets a temporary folder of its own, writes its bad text there and starts the program with
 * ZELVO_ASSETS or --replay pointing at it. Bad scenes, templates and layer tables must end with
 * code 1, bad recordings with code 2, and the message must say where the mistake is.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

#include "../platform/TempDir.h"
#include "platform/SceneBuilder.h"
#include "ZelvoProcess.h"

// Broken scene, template and recording files, through the real executable: one line, a clear exit
// code, never a crash.
namespace {
// Creates the parent folders first, since an output stream does not make them. The temporary
// stream closes at the end of its statement, so the text is on disk when the program starts.
void Write(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

// Counts line ends, so a last line without a newline would not be counted. One complete message
// line gives 1.
int Lines(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

// An assets folder with the shipped layer table and nothing else yet.
void WithLayerTable(const TempDir& assets) {
    // The scene and template cases need a good layer table, so that the one line they expect is
    // about their own file. The folder has to exist before copy_file.
    std::filesystem::create_directories(assets / "config");
    std::filesystem::copy_file(std::filesystem::path(SceneBuilder::AssetsRoot()) / "config/layers.json",
                               assets / "config/layers.json");
}
}  // namespace

TEST(BadInputFilesTest, ABadSceneOrTemplateFailsTheCheckWithFileObjectAndKey) {
    struct Case {
        const char* file;
        const char* text;
        const char* expected;
    };
    // The two large numbers fail at different places. 1e999 is too big even for a double, so only
    // the file name is expected, while 1e300 fits a double but not a float and is reported with
    // its object and key. An object whose name cannot be read appears as /GameObject, and the top
    // object of a template as a plain slash.
    const Case cases[] = {
        {"scenes/S.json", R"({"objects":[{"position":[1e999,0,0]}]})", "scenes/S.json: "},
        {"scenes/S.json", R"({"objects":[{"name":["x"]}]})", "scenes/S.json: /GameObject: name: expected a string"},
        {"scenes/S.json", R"({"objects":[{"name":"A","extends":5}]})", "scenes/S.json: /A: extends: expected"},
        {"scenes/S.json", R"({"objects":[{"name":"A","components":[3]}]})", "scenes/S.json: /A: components: expected objects"},
        {"scenes/S.json", R"({"objects":[{"name":"A","components":{"type":"Camera"}}]})", "scenes/S.json: /A: components: expected a list"},
        {"scenes/S.json", R"({"objects":[{"name":"A","children":["B"]}]})", "scenes/S.json: /A: an object must be a JSON object"},
        {"scenes/S.json", R"({"objects":[{"name":"A","layer":99}]})", "scenes/S.json: /A: layer: expected a layer 0-31"},
        {"scenes/S.json", R"({"objects":[{"name":"A","tag":7}]})", "scenes/S.json: /A: tag: expected a string"},
        {"scenes/S.json", R"({"objects":[{"name":"A","position":[1e300,0,0]}]})", "scenes/S.json: /A: position: out of range"},
        {"templates/T.json", R"("just a string")", "templates/T.json: a template must be a JSON object"},
        {"templates/T.json", R"({"children":[{"name":"Again","extends":"@templates/T"}]})",
         "templates/T.json: /Again: extends: \"@templates/T\" would contain itself"},
        {"templates/T.json", R"({"extends":"@templates/U"})", "templates/T.json: /: extends: "},
        {"templates/T.json", R"({"extends":"@../../etc/passwd"})", "templates/T.json: /: extends: expected"},
        {"templates/T.json", R"({"components":[{"type":"Camera","enabled":1}]})", "templates/T.json: /: Camera.enabled"},
    };
    for (const Case& c : cases) {
        // A new folder for each case keeps one case's broken file from being reported in the next.
        TempDir assets;
        WithLayerTable(assets);
        Write(assets / c.file, c.text);
        // U closes a circle for the case where T extends U: T leads to U and U back to T. It is
        // written for the other template cases too, where it builds on a broken T, and the output
        // must still be one line.
        if (std::string(c.file).rfind("templates/", 0) == 0) Write(assets / "templates/U.json", R"({"extends":"@templates/T"})");
        const Result r = Zelvo("ZELVO_ASSETS=" + assets.path.string(), "scene check");
        EXPECT_EQ(r.code, 1) << c.text << "\n" << r.out;
        EXPECT_EQ(Lines(r.out), 1) << c.text << "\n" << r.out;
        // The expected text is only searched for, so a case may give just the start of a message
        // and leave the rest of the wording open.
        EXPECT_NE(r.out.find(c.expected), std::string::npos) << c.text << "\n" << r.out;
    }
}

TEST(BadInputFilesTest, ARunWhoseSceneFileIsBrokenEndsWithCodeOne) {
    TempDir assets;
    WithLayerTable(assets);
    // The layer is a name here, not a number, so it has to be looked up in the layer table copied
    // above and is not found there.
    Write(assets / "scenes/S.json", R"({"objects":[{"name":"A","layer":"NoSuchLayer"}]})");
    // The scene name S stands for scenes/S.json in the assets folder. The data directory is placed
    // inside the temporary folder so that it goes away with it.
    const Result r = Zelvo("ZELVO_ASSETS=" + assets.path.string(), "--headless --frames 1 --scene S --data-dir " + (assets / "d").string());
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_EQ(Lines(r.out), 1) << r.out;
    EXPECT_NE(r.out.find("scenes/S.json: /A: layer: unknown layer"), std::string::npos) << r.out;
}

TEST(BadInputFilesTest, ARecordingWithABadHeaderEndsWithCodeTwoNamingLineAndField) {
    struct Case {
        const char* header;
        const char* expected;
    };
    // The entries in prefs are lists of name, type and value, and the message gives the index of
    // the bad one, here [0]. 1e10 is a whole number but lies above 2147483647, the largest 32-bit
    // integer, so it is refused just like the text "x". The last header is valid JSON but a list,
    // so there is no field to name.
    const Case cases[] = {
        {R"({"seed":"11","prefs":[]})", "line 1: \"seed\": expected a whole number"},
        {R"({"seed":11,"prefs":5})", "line 1: \"prefs\": expected a list"},
        {R"({"seed":11,"prefs":[["Coins","int","x"]]})", "line 1: \"prefs\": [0]: value: expected a 32-bit integer"},
        {R"({"seed":11,"prefs":[["Coins","int",1e10]]})", "line 1: \"prefs\": [0]: value: expected a 32-bit integer"},
        {R"({"seed":11,"prefs":[["Coins","long",1]]})", "line 1: \"prefs\": [0]: type: expected"},
        {R"({"seed":11})", "line 1: \"prefs\": missing"},
        {R"({"seed":11,"prefs":[],"frames":-4})", "line 1: \"frames\": expected a whole number from 1"},
        {R"({"seed":11,"prefs":[],"seconds":"5"})", "line 1: \"seconds\": expected a number above 0"},
        {R"({"seed":11,"prefs":[],"scene":3})", "line 1: \"scene\": expected a string"},
        {R"({"seed":11,"prefs":[],"autopilot":"yes"})", "line 1: \"autopilot\": expected true or false"},
        {R"([1,2])", "not a recording"},
    };
    for (const Case& c : cases) {
        TempDir d;
        Write(d / "run.rec", std::string(c.header) + "\n");
        // The first argument holds environment settings and is empty here, as a replay of these
        // files needs no special assets folder.
        const Result r = Zelvo("", "--headless --replay " + (d / "run.rec").string());
        EXPECT_EQ(r.code, 2) << c.header << "\n" << r.out;
        EXPECT_EQ(Lines(r.out), 1) << c.header << "\n" << r.out;
        EXPECT_NE(r.out.find(c.expected), std::string::npos) << c.header << "\n" << r.out;
    }
}

TEST(BadInputFilesTest, ABadLayerTableFailsTheCheck) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // The range ends at 31, so 32 is the first number past it. In the second case Ground takes
    // layer 8 first, so the message names Road as the one in conflict. In the third, the group
    // asks for Road although only Ground is defined.
    const Case cases[] = {
        {R"({"layers": {"Ground": 32}})", "config/layers.json: layers.Ground: expected 0-31"},
        {R"({"layers": {"Ground": 8, "Road": 8}})", "config/layers.json: layers.Road: layer taken by \"Ground\""},
        {R"({"layers": {"Ground": 8}, "groups": {"ground": {"layers": ["Road"]}}})",
         "config/layers.json: groups.ground.layers: unknown layer \"Road\""},
        {R"([])", "config/layers.json: /: expected a JSON object"},
    };
    for (const Case& c : cases) {
        TempDir assets;
        // WithLayerTable is not called here because the case supplies the table itself. There are
        // no scenes or templates either, so the table alone must make the check fail.
        Write(assets / "config/layers.json", c.text);
        const Result r = Zelvo("ZELVO_ASSETS=" + assets.path.string(), "scene check");
        EXPECT_EQ(r.code, 1) << c.text << "\n" << r.out;
        EXPECT_NE(r.out.find(c.expected), std::string::npos) << c.text << "\n" << r.out;
    }
}

TEST(BadInputFilesTest, ARecordingWithABadFrameNamesItsLine) {
    // Apart from the first, these keep the seven fields of a good frame and spoil one of them: nan
    // or inf in the second, 0x1p+4, which is 16, in the fifth, and 0 in the sixth.
    for (const char* frame : {"garbage", "000 nan 0x0p+0 0000 0x0p+0 1280 720", "000 0x0p+0 0x0p+0 0000 0x1p+4 1280 720",
                              "000 0x0p+0 0x0p+0 0000 0x0p+0 0 720", "000 inf 0x0p+0 0000 0x0p+0 1280 720"}) {
        TempDir d;
        Write(d / "run.rec", std::string(R"({"seed":11,"prefs":[]})") + "\n000 0x0p+0 0x0p+0 0000 0x0p+0 1280 720\n" + frame + "\n");
        const Result r = Zelvo("", "--headless --replay " + (d / "run.rec").string());
        EXPECT_EQ(r.code, 2) << frame << "\n" << r.out;
        EXPECT_EQ(Lines(r.out), 1) << frame << "\n" << r.out;
        EXPECT_NE(r.out.find("line 3: bad frame 2"), std::string::npos) << frame << "\n" << r.out;
    }
}
