// The sandbox networks' test ads as the player sees and presses them.
#include <gtest/gtest.h>

#include "ClientTestSupport.h"
#include "client/TestAdView.h"
#include "platform/AppFocus.h"
#include "platform/Input.h"
#include "platform/SandboxAdNetwork.h"
#include "platform/SandboxAdScreen.h"
#include "platform/SandboxAdSettings.h"

namespace {
// The networks, their settings and the ad screen are static state shared by all tests in the
// process, so the fixture resets networks and settings on the way in and again on the way out.
class TestAdViewTest : public GLTest {
protected:
    static constexpr int kW = 1280, kH = 720;
    void SetUp() override {
        GLTest::SetUp();
        SandboxAdNetwork::ResetAll();
        SandboxAdSettings::Reset();
        // Gives each network the same values, so no test depends on which network it names. It has
        // to follow Reset, which would otherwise overwrite it.
        for (auto& [name, s] : SandboxAdSettings::networks) s = {0, 1, 0};
    }
    void TearDown() override {
        SandboxAdNetwork::ResetAll();
        SandboxAdSettings::Reset();
        GLTest::TearDown();
    }
    // A loaded ad of the network, put up full screen (or as the banner).
    void Up(const std::string& network, SandboxAdKind kind) {
        auto ad = SandboxAdNetwork::Get(network).Load(kind, "test-unit", false);
        // The load needs a frame to finish, so IsLoaded is asked after one step and not straight
        // after Load.
        Step(1);
        ASSERT_TRUE(ad->IsLoaded());
        ASSERT_TRUE(SandboxAdNetwork::Get(network).Show(ad));
        // The handle is kept so a test can still reach the ad's listener once it is up.
        ads_.push_back(ad);
    }
    InputState ClickAt(float x, float y) {
        InputState s;
        s.screenWidth = kW;
        s.screenHeight = kH;
        s.pointerReleased = true;
        s.pointerPosition = {x, y};
        TestAdView::HandleInput(s);
        return s;
    }
    // Counts the pixels in a box that lie within a colour distance of 0.12 of c, which leaves room
    // for blending and rounding.
    int Near(Color c, int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (Distance(PixelAt(x, y), c) < 0.12f) ++n;
        return n;
    }
    std::vector<SandboxAdHandle> ads_;
    const Color kBadge{1.0f, 0.8f, 0.12f, 1};
};

TEST_F(TestAdViewTest, InterstitialShowsItsCountdownThenAClosingButton) {
    Up("google", SandboxAdKind::Interstitial);
    EXPECT_TRUE(AppFocus::IsAway()) << "a full-screen ad takes focus";
    RenderFrame(kW, kH);
    SavePng("test_ad_interstitial_countdown.png");
    EXPECT_GT(Near(kBadge, 28, 648, 178, 692), 3000) << "the TEST AD badge";
    EXPECT_GT(DistinctColors(260, 200, 1020, 520), 8) << "the card with its text";
    // This is the spot where the closing button will be. During the countdown a press there is
    // consumed but closes nothing; the same press closes the ad further down.
    EXPECT_FALSE(ClickAt(1226, 666).pointerReleased) << "the ad takes the pointer";
    EXPECT_TRUE(SandboxAdScreen::IsUp()) << "no close before the countdown ends";
    SandboxAdScreen::Advance(SandboxAdSettings::interstitialCloseAfter);
    RenderFrame(kW, kH);
    SavePng("test_ad_interstitial.png");
    ClickAt(1226, 666);
    EXPECT_FALSE(SandboxAdScreen::IsUp());
    EXPECT_FALSE(AppFocus::IsAway()) << "focus returns when it closes";
}

TEST_F(TestAdViewTest, SkippableVideoOffersItsSkipButtonAfterFiveSeconds) {
    Up("unity", SandboxAdKind::SkipVideo);
    SandboxAdScreen::Advance(2);
    ClickAt(1144, 104);
    EXPECT_TRUE(SandboxAdScreen::IsUp()) << "no skip at 2 s";
    // With the 2 s above this makes 5.5 s, just past the five at which skipping is allowed.
    SandboxAdScreen::Advance(3.5);
    RenderFrame(kW, kH);
    SavePng("test_ad_video.png");
    EXPECT_GT(Near({0.93f, 0.93f, 0.94f, 1}, 1020, 72, 1252, 136), 5000) << "the skip button";
    ClickAt(1144, 104);
    EXPECT_FALSE(SandboxAdScreen::IsUp());
    ASSERT_EQ(SandboxAdScreen::shown.size(), 1u);
    // A skipped video is still recorded as shown, but not as finished.
    EXPECT_FALSE(SandboxAdScreen::shown[0].finished);
}

TEST_F(TestAdViewTest, RewardedVideoCountsDownAndAsksBeforeAnEarlyClose) {
    Up("facebook", SandboxAdKind::Rewarded);
    // closedFinished starts as true, so the check at the end passes only if onClosed really ran
    // and reported false.
    bool completed = false, closedFinished = true;
    ads_[0]->listener.onCompleted = [&] { completed = true; };
    ads_[0]->listener.onClosed = [&](bool finished) { closedFinished = finished; };
    SandboxAdScreen::Advance(7);
    RenderFrame(kW, kH);
    SavePng("test_ad_rewarded.png");
    ClickAt(1226, 666);
    ASSERT_TRUE(SandboxAdScreen::Asking());
    // Time spent on the question must not count towards the video, or a player could earn the
    // reward by leaving the question open.
    SandboxAdScreen::Advance(30);
    EXPECT_FALSE(SandboxAdScreen::Finished()) << "the video waits while the question is up";
    RenderFrame(kW, kH);
    SavePng("test_ad_rewarded_ask.png");
    EXPECT_GT(DistinctColors(340, 240, 940, 480), 8) << "the question and its buttons";
    ClickAt(480, 320);  // keep watching
    EXPECT_FALSE(SandboxAdScreen::Asking());
    ClickAt(1226, 666);
    ClickAt(800, 320);  // close after all
    EXPECT_FALSE(SandboxAdScreen::IsUp());
    // A frame runs before the checks, so callbacks that arrive with the next step are counted too.
    Step(1);
    EXPECT_FALSE(completed) << "an early close earns nothing";
    EXPECT_FALSE(closedFinished);
}

TEST_F(TestAdViewTest, BannerIsAStripAtTheBottomThatLeavesThePointerToTheGame) {
    Up("google", SandboxAdKind::Banner);
    // Unlike the full-screen kinds, a banner leaves the focus with the game, and HandleInput
    // passes the release on.
    EXPECT_FALSE(AppFocus::IsAway());
    RenderFrame(kW, kH);
    SavePng("test_ad_banner.png");
    EXPECT_GT(Near({0.97f, 0.97f, 0.98f, 1}, 280, 0, 1000, 80), 20000) << "the strip";
    EXPECT_GT(Near(kBadge, 280, 0, 440, 90), 1500) << "its TEST AD badge";
    EXPECT_TRUE(ClickAt(640, 400).pointerReleased);
}
}  // namespace
