// Headless sessions through the front end: a fresh folder waits on the privacy page without
// the bot; with it the bot accepts, takes the free-credit offers and a replay says the same.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <sys/wait.h>

#include "../platform/TempDir.h"
#include "ZelvoProcess.h"

namespace {
std::string Quote(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(FrontEndRunTest, WithoutThePlayerAFreshLaunchWaitsOnThePrivacyPage) {
    TempDir d;
    ASSERT_EQ(Zelvo("--headless --seconds 30 --seed 2 --data-dir " + Quote(d.path)).code, 0);
    const Result accepted = Zelvo("prefs get IsPrivacyAccept --data-dir " + Quote(d.path));
    EXPECT_NE(accepted.code, 0) << accepted.out;
    EXPECT_EQ(Zelvo("prefs get FirstTime --data-dir " + Quote(d.path)).out, "1\n") << "the splash wrote the defaults";
}

TEST(FrontEndRunTest, TheBotAcceptsTakesTheOffersAndAReplayOfItsReturnsSaysTheSame) {
    TempDir d;
    const auto recording = d / "run.rec", report = d / "report.json";
    const Result first = Zelvo("--headless --autopilot --runs 1 --seconds 8 --seed 7 --away 5 --data-dir " +
                               Quote(d / "data") + " --record " + Quote(recording) + " --report " + Quote(report));
    ASSERT_EQ(first.code, 0) << first.out;
    const auto json = nlohmann::json::parse(Slurp(report), nullptr, false);
    ASSERT_FALSE(json.is_discarded());
    const auto& front = json["frontEnd"];
    EXPECT_TRUE(front["privacyAccepted"].get<bool>());
    ASSERT_GE(front["scenesEntered"].size(), 3u);
    EXPECT_EQ(front["scenesEntered"][0]["scene"], "Splash");
    EXPECT_EQ(front["scenesEntered"][1]["scene"], "SignInPage");
    EXPECT_EQ(front["scenesEntered"][2]["scene"], "ZelvoGame");
    EXPECT_EQ(front["freeCreditByOffer"]["WhatsAppGroup"], 1000);
    EXPECT_EQ(front["freeCreditByOffer"]["WhatsAppNormal"], 200);
    EXPECT_EQ(front["toastsShown"]["Successfully Rewarded 1000 Coins"], 1);
    EXPECT_EQ(Zelvo("prefs get IsAccepted --data-dir " + Quote(d / "data")).out, "1\n");

    const Result replayed = Zelvo("--headless --replay " + Quote(recording));
    ASSERT_EQ(replayed.code, 0) << replayed.out;
    EXPECT_EQ(replayed.out, Slurp(report));

    // A second launch skips the page.
    const Result second = Zelvo("--headless --autopilot --runs 1 --seconds 3 --seed 7 --data-dir " + Quote(d / "data"));
    ASSERT_EQ(second.code, 0) << second.out;
    const auto again = nlohmann::json::parse(second.out, nullptr, false);
    ASSERT_FALSE(again.is_discarded()) << second.out;
    EXPECT_FALSE(again["frontEnd"]["privacyAccepted"].get<bool>());
}
}  // namespace
