/*
 * Runs the config check in-process and compares its exit code and both output streams. Each test
 * goes through Check, which hands the command fresh string streams and returns what they hold,
 * while the fixture supplies a scratch folder for made-up input files. A good run gives code 0 and
 * one JSON document on out; a refused one gives code 2, an empty out and a single line on err.
 * Input comes from a path or, for "-", from std::cin, whose buffer the tests swap and must put
 * back.
 */
#include "app/ConfigCheckCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <unistd.h>

#include "ads/JAdController.h"

namespace {

namespace fs = std::filesystem;

// Two parent_path steps climb from tests/app/ConfigCheckCommandTest.cpp to tests, so the example
// is found from the source tree and not from the working directory.
const fs::path kExample = fs::path(__FILE__).parent_path().parent_path() / "ads/data/example_config.txt";

struct Result {
    int code = 0;
    std::string out;
    std::string err;
};

Result Check(const std::string& path, const std::string& appVersion) {
    std::ostringstream out, err;
    const int code = RunConfigCheck(path, appVersion, out, err);
    return {code, out.str(), err.str()};
}

class ConfigCheckCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep test processes that run side by side out of each
        // other's folders.
        dir = fs::temp_directory_path() /
              ("zelvo-config-check-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path Write(const std::string& name, const std::string& bytes) {
        const fs::path path = dir / name;
        // Binary mode keeps line breaks and odd bytes as given. The temporary stream closes at the
        // end of this statement, so the file is complete before its path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    fs::path dir;
};

TEST_F(ConfigCheckCommandTest, ExampleTextPrintsItsRecords) {
    const Result r = Check(kExample.string(), "1.0.0");

    // Stops here on failure, because parsing an empty out would throw and hide the message in err.
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto json = nlohmann::json::parse(r.out);
    EXPECT_EQ(json["adsPages"]["menu"], "ad");
    EXPECT_EQ(json["adsPages"]["levelCom"], "ivr");
    EXPECT_EQ(json["adsPages"]["levelFail"], "ivr");
    EXPECT_EQ(json["adsPages"]["gameWin"], "c");
    EXPECT_EQ(json["adsTiming"]["interstitial"], 60);
    EXPECT_EQ(json["adsTiming"]["video"], 45);
    EXPECT_EQ(json["adsTiming"]["priorityReward"], "Facebook");
    EXPECT_EQ(json["flags"]["showBanner"], true);
    EXPECT_EQ(json["flags"]["showCBanner"], false);
    EXPECT_EQ(json["bigAdGame"]["showAds"], false);
    EXPECT_EQ(json["exitGame"]["appId"], "gameone");
    ASSERT_EQ(json["moreGameList"].size(), 2u);
    EXPECT_EQ(json["moreGameList"][0]["appId"], "gameone");
    EXPECT_EQ(json["moreGameList"][1]["appId"], "gametwo");
    EXPECT_EQ(json["versionToDisable"], nlohmann::json({"0.9", "0.9.1"}));
    EXPECT_EQ(json["appVersion"], "1.0.0");
    EXPECT_EQ(json["adsDisabled"], false);
    EXPECT_EQ(json["log"], nlohmann::json::array());
}

TEST_F(ConfigCheckCommandTest, DisabledVersionIsReportedWithItsLogLine) {
    const Result r = Check(kExample.string(), "0.9.1");

    ASSERT_EQ(r.code, 0) << r.err;
    const auto json = nlohmann::json::parse(r.out);
    EXPECT_EQ(json["adsDisabled"], true);
    EXPECT_EQ(json["log"], nlohmann::json({"Has Same Version"}));
    EXPECT_EQ(json["exitGame"]["showAds"], false);
    EXPECT_EQ(json["moreGameList"][0]["showAds"], false);
    EXPECT_EQ(json["flags"]["showRewardedVideo"], false);
    // The check leaves the running process's ad state as it found it.
    EXPECT_FALSE(JAdController::IsAdsdisable);
}

TEST_F(ConfigCheckCommandTest, AnyBytesAreATextTheGameAccepts) {
    // The length 7 is needed because the text holds a zero byte: built from the pointer alone, the
    // string would end after its first three bytes. The byte 0xff cannot occur in valid UTF-8, so
    // this case also shows that the output stays valid JSON for such input.
    const std::string texts[] = {"", "\n", std::string("\xff\xfe#\0#:\xc3", 7), "#####################"};
    for (const auto& text : texts) {
        SCOPED_TRACE(::testing::PrintToString(text));
        const Result r = Check(Write("config.txt", text).string(), "1.0.0");
        ASSERT_EQ(r.code, 0);
        EXPECT_TRUE(nlohmann::json::accept(r.out)) << r.out;
    }
}

TEST_F(ConfigCheckCommandTest, TrailingLineBreakShowsInTheLastPriority) {
    // The nineteen fields a to s put the priority list in the twentieth. Its last name follows the
    // second semicolon and runs to the end of the text, line break included.
    const Result r = Check(Write("config.txt", "a#b#c#d#e#f#g#h#i#j#k#l#m#n#o#p#q#r#s#p:Google;Unity;Facebook\n").string(),
                           "1.0.0");

    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(nlohmann::json::parse(r.out)["adsTiming"]["priorityReward"], "Facebook\n");
}

TEST_F(ConfigCheckCommandTest, DashReadsStandardInput) {
    std::istringstream input("sno:1#c#a#u#adsPages:menu:f");
    // rdbuf returns the old buffer while installing the new one. It is put back before any check,
    // since a failed ASSERT leaves the test at once and std::cin would keep pointing into the
    // destroyed input.
    std::streambuf* const saved = std::cin.rdbuf(input.rdbuf());
    const Result r = Check("-", "1.0.0");
    std::cin.rdbuf(saved);

    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(nlohmann::json::parse(r.out)["adsPages"]["menu"], "f");
}

TEST_F(ConfigCheckCommandTest, InputLargerThanTheGameAcceptsFailsWithOneLine) {
    // 1 << 20 is 1048576 bytes, the largest size accepted; the extra '#' makes 1048577, which is
    // refused from a file and from standard input alike.
    const std::string justFits(1 << 20, '#');
    const fs::path file = Write("big.txt", justFits + "#");
    std::istringstream input(justFits + "#");
    std::streambuf* const saved = std::cin.rdbuf(input.rdbuf());
    const Result fromStdin = Check("-", "1.0.0");
    std::cin.rdbuf(saved);
    for (const Result& r : {Check(file.string(), "1.0.0"), fromStdin}) {
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find("larger than 1048576 bytes"), std::string::npos) << r.err;
    }
    // Exactly 1048576 bytes must still pass, which pins the limit as inclusive.
    EXPECT_EQ(Check(Write("fits.txt", justFits).string(), "1.0.0").code, 0);
}

TEST_F(ConfigCheckCommandTest, UnreadableFileFailsWithOneLine) {
    // The second path is a folder: it exists, so a check for existence alone would not be enough
    // to refuse it.
    for (const fs::path& path : {dir / "missing.txt", dir}) {
        SCOPED_TRACE(path.string());
        const Result r = Check(path.string(), "1.0.0");
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
        EXPECT_NE(r.err.find(path.string()), std::string::npos) << r.err;
    }
}

}  // namespace
