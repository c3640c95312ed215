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
// The single quotes carry a path with spaces through the command line as one argument. A quote
// inside the path is not escaped, so test paths must not contain one.
std::string Quote(const std::filesystem::path& p) {
    std::string quoted = "'";
    quoted += p.string();
    quoted += '\'';
    return quoted;
}

// A file that cannot be opened gives an empty string, so a report that was never written shows up
// as a failed parse in the caller.
std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(FrontEndRunTest, WithoutThePlayerAFreshLaunchWaitsOnThePrivacyPage) {
    TempDir d;
    ASSERT_EQ(Zelvo("--headless --seconds 30 --seed 2 --data-dir " + Quote(d.path)).code, 0);
    // A non-zero code from prefs get means the key is absent: the page was not accepted by default
    // or by time running out. The FirstTime check below rules out the other cause, a run that
    // saved nothing.
    const Result accepted = Zelvo("prefs get IsPrivacyAccept --data-dir " + Quote(d.path));
    EXPECT_NE(accepted.code, 0) << accepted.out;
    EXPECT_EQ(Zelvo("prefs get FirstTime --data-dir " + Quote(d.path)).out, "1\n") << "the splash wrote the defaults";
}

TEST(FrontEndRunTest, TheBotAcceptsTakesTheOffersAndAReplayOfItsReturnsSaysTheSame) {
    TempDir d;
    // The recording and the report lie beside the data folder, not in it, and the replay below is
    // given the recording alone.
    const auto recording = d / "run.rec", report = d / "report.json";
    const Result first = Zelvo("--headless --autopilot --runs 1 --seconds 8 --seed 7 --away 5 --data-dir " +
                               Quote(d / "data") + " --record " + Quote(recording) + " --report " + Quote(report));
    ASSERT_EQ(first.code, 0) << first.out;
    // With exceptions turned off, bad JSON gives a discarded value, which the next line turns into
    // an ordinary test failure.
    const auto json = nlohmann::json::parse(Slurp(report), nullptr, false);
    ASSERT_FALSE(json.is_discarded());
    const auto& front = json["frontEnd"];
    EXPECT_TRUE(front["privacyAccepted"].get<bool>());
    // Guards the three lookups below, since indexing a const JSON array past its end is undefined.
    ASSERT_GE(front["scenesEntered"].size(), 3u);
    EXPECT_EQ(front["scenesEntered"][0]["scene"], "Splash");
    EXPECT_EQ(front["scenesEntered"][1]["scene"], "SignInPage");
    EXPECT_EQ(front["scenesEntered"][2]["scene"], "ZelvoGame");
    EXPECT_EQ(front["freeCreditByOffer"]["WhatsAppGroup"], 1000);
    EXPECT_EQ(front["freeCreditByOffer"]["WhatsAppNormal"], 200);
    EXPECT_EQ(front["freeCreditByOffer"]["YouTubeBy"], 1000) << "the free-credit page's subscribe";
    EXPECT_FALSE(front["freeCreditByOffer"].contains("YouTubeVideo")) << "5 s is too short for a video";
    // Coming back after 5 s counts as not having watched, so the bot gets this toast and the video
    // offer has no entry among the payments.
    EXPECT_EQ(front["toastsShown"]["Must watch a video, Try again"], 2);
    EXPECT_EQ(front["toastsShown"]["Successfully Rewarded 1000 Coins"], 1);
    EXPECT_EQ(Zelvo("prefs get IsAccepted --data-dir " + Quote(d / "data")).out, "1\n");

    const Result replayed = Zelvo("--headless --replay " + Quote(recording));
    ASSERT_EQ(replayed.code, 0) << replayed.out;
    // Compares the whole text, so a difference in any field, order or spacing of the replayed
    // report fails.
    EXPECT_EQ(replayed.out, Slurp(report));

    // A second launch skips the page.
    const Result second = Zelvo("--headless --autopilot --runs 1 --seconds 3 --seed 7 --data-dir " + Quote(d / "data"));
    ASSERT_EQ(second.code, 0) << second.out;
    const auto again = nlohmann::json::parse(second.out, nullptr, false);
    ASSERT_FALSE(again.is_discarded()) << second.out;
    // The field tells what this session did, not what is stored: the acceptance is already in the
    // data folder from the first run, so it is false here.
    EXPECT_FALSE(again["frontEnd"]["privacyAccepted"].get<bool>());
}
TEST(FrontEndRunTest, AwayLongEnoughTheBotIsPaidForEveryOfferOfTheFreeCreditPage) {
    TempDir d;
    // The run differs from the one above mainly in its 20 s away per link, long enough for the
    // videos to pay where 5 s was not. Without --report, the report is read from the command's
    // output.
    const Result run = Zelvo("--headless --autopilot --runs 1 --seconds 3 --seed 4 --away 20 --data-dir " + Quote(d.path));
    ASSERT_EQ(run.code, 0) << run.out;
    const auto json = nlohmann::json::parse(run.out, nullptr, false);
    ASSERT_FALSE(json.is_discarded()) << run.out;
    const auto& paid = json["frontEnd"]["freeCreditByOffer"];
    EXPECT_EQ(paid["WhatsAppGroup"], 1000);
    EXPECT_EQ(paid["WhatsAppNormal"], 200);
    EXPECT_EQ(paid["YouTubeBy"], 1000);
    EXPECT_EQ(paid["YouTubeVideo"], 100) << "each video watched pays";
    EXPECT_EQ(Zelvo("prefs get IsSubscribeChannel --data-dir " + Quote(d.path)).out, "true\n");
    int videos = 0;
    // The comparison adds 1 for a link to a video and 0 for any other, so the links of the other
    // offers do not count.
    for (const auto& link : json["linksOpened"]) videos += link.get<std::string>().find("watch?v=") != std::string::npos;
    EXPECT_EQ(videos, 2);
}

// The fourth menu entry asks for a review; a device whose review service fails sends the
// player to the game's own store page instead, and a replay of that run says the same.
TEST(FrontEndRunTest, AFailingReviewServiceOpensTheGamesOwnStorePage) {
    TempDir d;
    const auto recording = d / "run.rec";
    const Result run = Zelvo("--headless --autopilot --runs 4 --seconds 1 --seed 9 --review-failure --data-dir " +
                             Quote(d / "data") + " --record " + Quote(recording));
    ASSERT_EQ(run.code, 0) << run.out;
    const auto json = nlohmann::json::parse(run.out, nullptr, false);
    ASSERT_FALSE(json.is_discarded()) << run.out;
    const auto& reviews = json["frontEnd"]["reviews"];
    // Four runs give one review entry, because only the fourth menu entry asks for one.
    ASSERT_EQ(reviews.size(), 1u) << reviews;
    EXPECT_EQ(reviews[0]["outcome"], "failed, store page opened");
    ASSERT_EQ(json["linksOpened"].size(), 1u) << json["linksOpened"];
    EXPECT_TRUE(json["linksOpened"][0].get<std::string>().ends_with("details?id=com.zelvo.pursuit"));
    // Code 1 is what prefs get returns for an absent key, so the counter was not even created.
    EXPECT_EQ(Zelvo("prefs get RatePopUpCount --data-dir " + Quote(d / "data")).code, 1) << "no review flow obtained";
    // The replay is not given --review-failure, so the recording itself has to carry the failing
    // service for the output to match.
    EXPECT_EQ(Zelvo("--headless --replay " + Quote(recording)).out, run.out);
}
}  // namespace
