// `zelvo ads simulate`: each pacing, rotation, priority, child and reload case on the real
// controller, adapters and sandbox networks, as the maker runs it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "../platform/TempDir.h"
#include "ZelvoProcess.h"

namespace {

using nlohmann::json;

// A configuration with the given page values (wire order), pacing 60 / 45 and priorities.
std::string Config(const std::string& pages, const std::string& priority = "Google;Unity;Facebook",
                   const std::string& versions = "") {
    // Sections are found by position, so all twenty have to be present even when empty; the "x"
    // only holds place 17, which puts the versions at 18 and the priorities at 19.
    return "sno:1#comId:#appId:#url:#adsPages:" + pages + "#adsTiming:interstitial:60|video:45#exitGame:#featureGame:" +
           "#bigAdGame:#moreGameList:#showRate:Yes#showBanner:Yes#showCBanner:No#showRewardedVideo:Yes" +
           "#showNotification:Yes#showShare:No#visitorDetail:#x:#versionToDisable:" + versions + "#priority:" + priority;
}

std::string Pages(const std::string& menu, const std::string& loading = "OFF", const std::string& levelCom = "0",
                  const std::string& gameWin = "0") {
    // Only the four pages the cases use can be set. The rest are "0", which shows nothing, so an
    // ad in the output can only come from a page the case names.
    return "menu:" + menu + "|settings:0|levelSel:0|upgrade:0|store:0|loading:" + loading + "|modeSel:0|levelCom:" +
           levelCom + "|levelFail:0|gameWin:" + gameWin + "|paused:0|other:0";
}

// What one run printed: each line that is JSON, and the raw text for failure messages. The code
// starts at -1, so a run that was never made cannot pass for a success.
struct SimRun {
    int code = -1;
    std::vector<json> lines;
    std::string out;
};

class AdsSimulateCommandTest : public ::testing::Test {
protected:
    SimRun Simulate(const std::string& config, const std::string& script, const std::string& flags = "") {
        // The unnamed streams are closed at the end of their statements, so both files are
        // complete on disk before the command starts. Each call overwrites them, which lets a test
        // run many cases in one folder.
        std::ofstream(dir / "config.txt", std::ios::binary) << config;
        std::ofstream(dir / "script.txt") << script;
        const Result run = Zelvo("ads simulate '" + (dir / "config.txt").string() + "' '" + (dir / "script.txt").string() +
                                 "' " + flags);
        SimRun r;
        r.code = run.code;
        r.out = run.out;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);) {
            // Parses without exceptions, and a line that is not JSON is skipped. Such a line
            // remains in the raw text and shows up in the failure message.
            const json j = json::parse(line, nullptr, false);
            if (!j.is_discarded()) r.lines.push_back(j);
        }
        return r;
    }
    TempDir dir;
};

// One expected line: the network that showed ("" for none), the networks tried, the kind.
struct Expect {
    std::string shown;
    std::vector<std::string> tried;
    std::string kind;
};

// Compares a run line by line with what a case expects. A null network or kind in the output
// counts as "". The two ASSERTs guard the indexing below; when one fails only this function
// returns, so the remaining cases still run.
void Check(const SimRun& r, const std::vector<Expect>& expected, const std::string& label) {
    ASSERT_EQ(r.code, 0) << label << "\n" << r.out;
    ASSERT_EQ(r.lines.size(), expected.size()) << label << "\n" << r.out;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const json& l = r.lines[i];
        EXPECT_EQ(l["shown"].is_null() ? "" : l["shown"].get<std::string>(), expected[i].shown) << label << " line " << i;
        EXPECT_EQ(l["tried"].get<std::vector<std::string>>(), expected[i].tried) << label << " line " << i;
        EXPECT_EQ(l["kind"].is_null() ? "" : l["kind"].get<std::string>(), expected[i].kind) << label << " line " << i;
    }
}

// Each case is a separate process with its own configuration, script and flags, so no timer or
// loaded ad carries over from one case to the next.
TEST_F(AdsSimulateCommandTest, PacingRotationAndPriorityCases) {
    const std::vector<std::string> gu = {"google"};
    struct Case {
        const char* label;
        std::string config;
        std::string script;
        std::string flags;
        // One entry for each script line that prints. An empty kind means the page asked for
        // nothing or was not due; a kind without a network means an ad was wanted but none was
        // shown.
        std::vector<Expect> expected;
    };
    // In the first case the ad at 61 s starts 60 quiet seconds: 100 is too early and 121.5 is late
    // enough. In the second, "c" shows again at 70, only 9 s after its last ad, and that moves "u"
    // on as well: with 45 s for videos it is due at about 115, so 100 shows nothing and 116 does.
    // In the "ivr" case each later ad comes about 61 s after the one before, and each takes the
    // next kind in turn.
    const std::vector<Case> cases = {
        {"menu ad: not due at 30, due at 61, then 60 s quiet", Config(Pages("ad")),
         "30 ShowAd menu\n61 ShowAd menu\n100 ShowAd menu\n121.5 ShowAd menu\n", "",
         // The closed interstitial is not reloaded before the next request asks for it.
         {{"", {}, ""}, {"google", gu, "interstitial"}, {"", {}, ""}, {"unity", {"google", "unity"}, "interstitial"}}},
        {"c keeps trying once due and delays u", Config(Pages("u", "OFF", "0", "c")),
         "61 ShowAd gameWin\n70 ShowAd gameWin\n100 ShowAd menu\n116 ShowAd menu\n", "",
         {{"google", gu, "interstitial"}, {"unity", {"google", "unity"}, "interstitial"}, {"", {}, ""},
          {"unity", {"unity"}, "video"}}},
        {"f resets no timer until a payout", Config("menu:f"),
         "61 ShowAd menu\n62 ShowAd menu\n63 Payout\n64 ShowAd menu\n", "",
         {{"facebook", {"facebook"}, "interstitial"}, {"google", {"facebook", "google"}, "interstitial"}, {"", {}, ""},
          {"", {}, ""}}},
        {"ivr rotates interstitial, video, rewarded, interstitial", Config(Pages("0", "OFF", "ivr"), "Google;Unity;Google"),
         "61 ShowAd levelCom\n62 ShowAd levelCom\n122 ShowAd levelCom\n183 ShowAd levelCom\n244 ShowAd levelCom\n", "",
         {{"google", gu, "interstitial"}, {"", {}, ""}, {"unity", {"unity"}, "video"},
          {"google", gu, "rewarded"}, {"unity", {"google", "unity"}, "interstitial"}}},
        {"Facebook first without the social component tries nothing", Config("menu:f"), "61 ShowAd menu\n",
         "--absent social", {{"", {}, "interstitial"}}},
        {"Unity first without Unity Ads tries nothing", Config(Pages("ui")), "61 ShowAd menu\n", "--absent unity",
         {{"", {}, "interstitial"}}},
        {"a missing Google ends the Google-first walk", Config(Pages("ad")), "61 ShowAd menu\n", "--absent google",
         {{"", {}, "interstitial"}}},
        {"loading off in any case shows nothing, ON at once", Config(Pages("0", "off")), "3 ShowLoadingAds\n", "",
         {{"", {}, ""}}},
        {"loading ON shows an interstitial at once", Config(Pages("0", "ON")), "3 ShowLoadingAds\n", "",
         {{"google", gu, "interstitial"}}},
        {"0 and an empty value show nothing", Config(Pages("0", "OFF", "")), "61 ShowAd menu\n62 ShowAd levelCom\n", "",
         {{"", {}, ""}, {"", {}, ""}}},
        {"Android 5.0.2 keeps the networks off", Config(Pages("ad")), "61 ShowAd menu\n",
         "--os 'Android OS 5.0.2 / API-21'", {{"", {}, "interstitial"}}},
        {"a disabled version shows no page ads", Config(Pages("ad"), "Google;Unity;Facebook", "1.2;0.0.1"),
         "61 ShowAd menu\n", "--app-version 0.0.1", {{"", {}, ""}}},
        {"not accepted: no network is ready, Google loads on its first request", Config(Pages("ad")),
         "61 ShowAd menu\n62 ShowAd levelCom\n63 ShowDirectAds\n", "--not-accepted",
         {{"", {"google", "unity", "facebook"}, "interstitial"}, {"", {}, ""}, {"google", gu, "interstitial"}}},
    };
    // The label goes into every message, since all cases fail at the same lines of Check().
    for (const Case& c : cases) Check(Simulate(c.config, c.script, c.flags), c.expected, c.label);
}

// Uses ShowRewardedVideo and the "Admob" page to reach the networks after a few seconds, with no
// wait for the 60 s pacing, so the script times measure only how long reloads take.
TEST_F(AdsSimulateCommandTest, ChildAndReloadCases) {
    struct Case {
        const char* label;
        std::string config;
        std::string script;
        std::string flags;
        std::vector<Expect> expected;
        // Payouts counted on each output line, not a running total: three paid videos with a
        // failed request between them read 1, 0, 1, 0, 1.
        std::vector<int> payouts;
    };
    // With Facebook the view at 5 s leads to a load about two seconds later, so 6 s finds nothing
    // and 9.5 s shows the next video. With Google nothing loads until asked: the failed request at
    // 6 s starts the load that 8 s shows. For the child, Facebook is still tried first but never
    // shows, and at 30 s Google has nothing ready after its first video, so Unity takes over.
    const std::vector<Case> cases = {
        {"a child never sees Facebook ads", Config(Pages("0"), "Facebook;Facebook;Facebook"),
         "5 ShowRewardedVideo\n30 ShowRewardedVideo\n", "--age 13",
         {{"google", {"facebook", "google"}, "rewarded"}, {"unity", {"facebook", "google", "unity"}, "rewarded"}},
         {1, 1}},
        {"Facebook rewarded: one payout, a new load two seconds later", Config(Pages("0"), "Google;Google;Facebook"),
         "5 ShowRewardedVideo\n6 ShowRewardedVideo\n9.5 ShowRewardedVideo\n", "--absent google,unity",
         {{"facebook", {"facebook"}, "rewarded"}, {"", {"facebook"}, "rewarded"}, {"facebook", {"facebook"}, "rewarded"}},
         {1, 0, 1}},
        {"Google interstitial closed: the next request loads, the one after shows", Config(Pages("Admob")),
         "5 ShowAd menu\n6 ShowAd menu\n8 ShowAd menu\n", "--absent unity",
         {{"google", {"google"}, "interstitial"}, {"", {"google"}, "interstitial"}, {"google", {"google"}, "interstitial"}},
         {0, 0, 0}},
        {"three Google rewarded videos, each after a reload, pay once each", Config(Pages("0"), "Google;Google;Google"),
         "5 ShowRewardedVideo\n6 ShowRewardedVideo\n8 ShowRewardedVideo\n9 ShowRewardedVideo\n11 ShowRewardedVideo\n",
         "--absent unity",
         {{"google", {"google"}, "rewarded"}, {"", {"google"}, "rewarded"}, {"google", {"google"}, "rewarded"},
          {"", {"google"}, "rewarded"}, {"google", {"google"}, "rewarded"}},
         {1, 0, 1, 0, 1}},
        {"no fill anywhere: nothing shows and nothing pays", Config(Pages("0")), "5 ShowRewardedVideo\n",
         "--fill google=0 --fill unity=0 --fill facebook=0",
         {{"", {"facebook", "google", "unity"}, "rewarded"}}, {0}},
    };
    for (const Case& c : cases) {
        const SimRun r = Simulate(c.config, c.script, c.flags);
        Check(r, c.expected, c.label);
        // Bounded by both lengths, because a failed size check leaves Check() but not this loop,
        // and the output may then have fewer lines than the case expects.
        for (std::size_t i = 0; i < c.payouts.size() && i < r.lines.size(); ++i)
            EXPECT_EQ(r.lines[i]["payouts"], c.payouts[i]) << c.label << " line " << i;
    }
}

TEST_F(AdsSimulateCommandTest, TimedRequestsWaitAndTimersArePrinted) {
    // The request is made at 61 s and waits 0.75 s, so both the printed time and the interstitial
    // timer read 61.75. That number is exact in binary, which suits the strict comparison.
    const SimRun r = Simulate(Config(Pages("ad")), "61 ShowAdAt menu 0.75 0.75\n");
    ASSERT_EQ(r.lines.size(), 1u) << r.out;
    EXPECT_DOUBLE_EQ(r.lines[0]["time"].get<double>(), 61.75);
    EXPECT_EQ(r.lines[0]["request"], "ShowAdAt menu 0.75 0.75");
    EXPECT_EQ(r.lines[0]["rule"], "ad");
    EXPECT_DOUBLE_EQ(r.lines[0]["timers"]["interstitial"].get<double>(), 61.75);
    // With the pacing at 60 s, a request at 30 s is refused with 30 s remaining.
    const SimRun quiet = Simulate(Config(Pages("ad")), "30 ShowAd menu\n");
    ASSERT_EQ(quiet.lines.size(), 1u);
    EXPECT_DOUBLE_EQ(quiet.lines[0]["remaining"].get<double>(), 30);
}

TEST_F(AdsSimulateCommandTest, BadScriptsAndFlagsFailWithOneLine) {
    // In turn: a time that is no number, a page left out, an unknown request, a time earlier than
    // the line before, a wait that is no number, an unknown network, and a fill value of 3.
    for (const auto& [script, flags] : std::vector<std::pair<std::string, std::string>>{
             {"abc ShowAd menu\n", ""},
             {"5 ShowAd\n", ""},
             {"5 Dance\n", ""},
             {"9 ShowAd menu\n5 ShowAd menu\n", ""},
             {"5 ShowAdAt menu x 1\n", ""},
             {"5 ShowAd menu\n", "--absent admob"},
             {"5 ShowAd menu\n", "--fill google=3"},
         }) {
        // The configuration is the same valid one each time, so the failure has to come from the
        // script or the flags.
        const SimRun r = Simulate(Config(Pages("ad")), script, flags);
        EXPECT_EQ(r.code, 2) << script << flags << "\n" << r.out;
        // Exactly one line break means the message is a single line and no result was printed
        // before it, not even for the good first line of the script whose times run backwards.
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << script << flags << "\n" << r.out;
    }
}

}  // namespace
