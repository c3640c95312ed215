// The bot takes the reward videos a player would and the report counts them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "../platform/MakerServer.h"
#include "../platform/TempDir.h"
#include "platform/SceneBuilder.h"

namespace {

// Returns the program's exit code, or -1 when the shell did not end normally. All output is thrown
// away, so a test learns about a session only from this code and from the file given with
// --report.
int Zelvo(const std::string& args) {
    const std::string command = std::string(ZELVO_BINARY) + " " + args + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(AutopilotAdsTest, VideosPayContinuesCoinsAndTheReportCountsThem) {
    TempDir d;
    const std::string data = "--data-dir '" + d.path.string() + "'";
    // A separate process writes this value, so it reaches the session below only because both are
    // given the same data directory.
    ASSERT_EQ(Zelvo("prefs set IsAccepted int 1 " + data), 0);
    const std::string report = (d.path / "report.json").string();
    ASSERT_EQ(Zelvo("--headless --autopilot --runs 2 --seconds 40 --seed 7 " + data + " --report '" + report + "'"), 0);
    std::ifstream in(report);
    // With exceptions turned off, a missing or malformed report gives a discarded value, and the
    // is_object check below turns that into a test failure.
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(j.is_object());
    EXPECT_GE(j["continuesByVideo"].get<int>(), 1);
    // A reward that was not paid has no entry to read, so value() falls back to 0.
    EXPECT_EQ(j["videoPayouts"].value("ContinueGame", 0), j["continuesByVideo"].get<int>());
    EXPECT_GE(j["videoPayouts"].value("Coins", 0), 1) << "the +500 coin video on the menu";
    int rewarded = 0;
    for (const auto& [network, n] : j["adsShown"]["rewarded"].items()) rewarded += n.get<int>();
    int paid = 0;
    for (const auto& [reward, n] : j["videoPayouts"].items()) paid += n.get<int>();
    // The two totals are grouped differently, by network and by reward, so only the sums can be
    // compared: two continues and one coin video need three rewarded videos across the networks.
    EXPECT_EQ(rewarded, paid) << "every rewarded video watched to its end pays once";
    int runContinues = 0;
    for (const auto& run : j["runs"]) runContinues += run["continues"].get<int>();
    EXPECT_EQ(runContinues, j["continuesByVideo"].get<int>());
}

// The sample maker folder brings the full-screen promo ad up over the menu: the bot closes it as
// a player would (its first close tap opens the store page once), then plays on.
TEST(AutopilotAdsTest, PromoPagesAreClosedAndDoNotSwallowThePresses) {
    // The server has to be up before the session starts and stay up while it runs. As a local
    // object it lives until the test ends.
    MakerServer maker(SceneBuilder::AssetsRoot() + "/maker");
    ASSERT_TRUE(maker.running());
    TempDir d;
    const std::string report = (d.path / "report.json").string();
    ASSERT_EQ(Zelvo("--headless --autopilot --runs 2 --seconds 40 --seed 7 --data-dir '" + d.path.string() +
                    "' --maker " + maker.url() + " --report '" + report + "'"),
              0);
    std::ifstream in(report);
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(j.is_object());
    EXPECT_EQ(j["runs"].size(), 2u);
    EXPECT_GE(j["promoPagesShown"].value("bigAd", 0), 1) << "the sample content shows the big ad";
    // The limit of 2 comes from --runs 2, one link for each run, so it has to change together with
    // the run count.
    EXPECT_LE(j["linksOpened"].size(), 2u) << "at most the first close tap of each run opens a link";
}

}  // namespace
