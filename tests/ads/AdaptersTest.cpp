// The network adapters over the sandbox networks: flags, reloads, child rules and payouts.
#include <gtest/gtest.h>

#include "../platform/EngineTestSupport.h"
#include "ads/JAdController.h"
#include "ads/JAds.h"
#include "ads/JFacebookAds.h"
#include "ads/JGoogleAds.h"
#include "ads/JRewardVideoHandler.h"
#include "ads/JUnityAds.h"
#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"
#include "platform/SandboxAdNetwork.h"
#include "platform/SandboxAdScreen.h"
#include "platform/SandboxAdSettings.h"
#include "services/JAllCalls.h"

namespace {

// Gives every test fresh sandbox networks, an empty in-memory preference store and an object
// carrying JAllCalls, so payouts can be read from its static counter. Time passes only as the test
// steps frames, so a load or a delayed reload happens at a frame the test chooses.
class AdaptersTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SandboxAdNetwork::ResetAll();
        SandboxAdSettings::Reset();
        std::string error;
        ASSERT_TRUE(JAds::Load(JAds::DefaultPath(), error)) << error;
        // All networks share the same settings, so one waiting time serves every adapter: the
        // tests step 1.1 s wherever a load has to be finished.
        for (auto& [name, s] : SandboxAdSettings::networks) s = {1, 1, 0};
        Prefs::Use(std::make_unique<MemoryPrefStore>());
        JAdController::shouldEnableAds = true;
        // The counter is static and outlives a test. The tests compare it with absolute values, so
        // it has to start from zero.
        JAllCalls::videoCallbackCount = 0;
        Make("Facade")->AddComponent<JAllCalls>();
    }
    void TearDown() override {
        SandboxAdNetwork::ResetAll();
        JAdController::shouldEnableAds = false;
        EngineTest::TearDown();
    }
    // Turns seconds into frames at 60 a second. Adding 0.5 rounds to the nearest frame, since a
    // float product just under a whole number would lose one when cut: 1.1 s gives 66 frames and
    // 1.9 s gives 114.
    static void Seconds(float s) { Step(static_cast<int>(s * 60 + 0.5f)); }
    // A player watching: to the end, or closing early (confirming the question).
    static void Watch(bool toTheEnd) {
        // A failed ASSERT here leaves only this helper. The calling test runs on, so it still
        // needs its own checks.
        ASSERT_TRUE(SandboxAdScreen::IsUp());
        if (toTheEnd) SandboxAdScreen::Advance(SandboxAdScreen::Duration());
        else SandboxAdScreen::Advance(1);
        SandboxAdScreen::Close();
        // The question appears only for some closes, so it is confirmed only when it is up.
        if (SandboxAdScreen::Asking()) SandboxAdScreen::ConfirmClose();
        Step(2);
    }
};

// Closing the ad loads no successor. The request that fails afterwards is what starts the load, so
// the order is show, close, failed request, wait, show.
TEST_F(AdaptersTest, GoogleInterstitialReloadsOnlyOnTheNextRequestAfterItCloses) {
    JGoogleAds* g = Make("G")->AddComponent<JGoogleAds>();
    g->InitializeAll();
    Seconds(1.1f);
    ASSERT_TRUE(g->ShowInterstitialAd());
    Watch(true);
    EXPECT_FALSE(g->interstitial) << "destroyed when closed";
    EXPECT_FALSE(g->ShowInterstitialAd()) << "nothing loaded";
    EXPECT_TRUE(g->isInterstitialAdLoading);
    Seconds(1.1f);
    EXPECT_TRUE(g->ShowInterstitialAd());
}

TEST_F(AdaptersTest, SecondSkipVideoRequestWhileLoadingStartsNoOtherLoad) {
    JGoogleAds* g = Make("G")->AddComponent<JGoogleAds>();
    g->InitializeAll();
    // Counted after InitializeAll, so requests made during initialization are not taken for the
    // one the skip video starts.
    const std::size_t before = SandboxAdNetwork::Get("google").requests.size();
    EXPECT_FALSE(g->ShowSkipVideo());
    EXPECT_FALSE(g->ShowSkipVideo());
    EXPECT_EQ(SandboxAdNetwork::Get("google").requests.size(), before + 1);
}

TEST_F(AdaptersTest, GoogleRewardedPaysOncePerVideoWatchedToTheEnd) {
    JGoogleAds* g = Make("G")->AddComponent<JGoogleAds>();
    EXPECT_FALSE(g->ShowRewardedVideo()) << "never initialized";
    g->InitializeAll();
    // The failed request that ends each pass starts the load the next pass waits for. Without it
    // the next ASSERT would find nothing ready. The third pass leaves a video for the early close
    // below.
    for (int i = 0; i < 3; ++i) {
        Seconds(1.1f);
        ASSERT_TRUE(g->ShowRewardedVideo()) << i;
        Watch(true);
        EXPECT_EQ(JAllCalls::videoCallbackCount, i + 1);
        EXPECT_FALSE(g->ShowRewardedVideo()) << "starts the reload";
    }
    Seconds(1.1f);
    ASSERT_TRUE(g->ShowRewardedVideo());
    Watch(false);
    EXPECT_EQ(JAllCalls::videoCallbackCount, 3) << "closed early pays nothing";
    EXPECT_TRUE(LogSink::Contains("HandleRewardBasedVideoLoaded event received"));
    EXPECT_TRUE(LogSink::Contains("HandleRewardBasedVideoClosed event received"));
}

// Pins the age limit from both sides: 13 is treated as a child and 14 is not. The age is stored
// before the adapters are initialized.
TEST_F(AdaptersTest, ChildRules) {
    Prefs::SetInt("UserAge", 13);
    JGoogleAds* g = Make("G")->AddComponent<JGoogleAds>();
    JFacebookAds* f = Make("F")->AddComponent<JFacebookAds>();
    JUnityAds* u = Make("U")->AddComponent<JUnityAds>();
    g->InitializeAll();
    f->InitializeAll();
    u->Initialize();
    g->ShowSkipVideo();
    g->ShowBanner();
    for (const auto& r : SandboxAdNetwork::Get("google").requests) EXPECT_TRUE(r.childDirected);
    // The exact count also proves that the loop above had requests to look at, as it would pass on
    // an empty list.
    EXPECT_EQ(SandboxAdNetwork::Get("google").requests.size(), 4u);
    EXPECT_EQ(u->gameId, JAds::unityAndroidIdKids);
    Seconds(3);
    EXPECT_FALSE(f->ShowRewardedVideo());
    EXPECT_FALSE(f->ShowInterstitialAd());
    EXPECT_TRUE(SandboxAdNetwork::Get("facebook").requests.empty()) << "no loads for a child";

    // The second half starts from a new scene, so the facade and the adapters are built again with
    // the other age.
    Engine::Reset();
    JAdController::shouldEnableAds = true;
    Prefs::SetInt("UserAge", 14);
    Make("Facade")->AddComponent<JAllCalls>();
    JGoogleAds* adult = Make("G")->AddComponent<JGoogleAds>();
    JUnityAds* unity = Make("U")->AddComponent<JUnityAds>();
    adult->InitializeAll();
    unity->Initialize();
    for (const auto& r : SandboxAdNetwork::Get("google").requests) EXPECT_FALSE(r.childDirected);
    EXPECT_EQ(unity->gameId, JAds::unityAndroidId);
}

TEST_F(AdaptersTest, FacebookRewardedReloadsTwoSecondsAfterACompletedView) {
    JFacebookAds* f = Make("F")->AddComponent<JFacebookAds>();
    f->InitializeAll();
    Seconds(1.1f);
    ASSERT_TRUE(f->ShowRewardedVideo());
    Watch(true);
    EXPECT_EQ(JAllCalls::videoCallbackCount, 1);
    // Watch has already run two frames since the close, so the 1.9 s step ends about 1.93 s after
    // it and the 0.2 s step about 2.13 s after it. The two checks bracket the two-second delay.
    const std::size_t loads = SandboxAdNetwork::Get("facebook").requests.size();
    Seconds(1.9f);
    EXPECT_EQ(SandboxAdNetwork::Get("facebook").requests.size(), loads);
    Seconds(0.2f);
    EXPECT_EQ(SandboxAdNetwork::Get("facebook").requests.size(), loads + 1) << "the reload 2 s later";
    Seconds(1.1f);
    ASSERT_TRUE(f->ShowRewardedVideo());
    Watch(false);
    EXPECT_EQ(JAllCalls::videoCallbackCount, 1) << "closed early pays nothing";
    // After an early close the load comes from this failing request, where the completed view
    // above needed no request.
    EXPECT_FALSE(f->ShowRewardedVideo());
    EXPECT_TRUE(f->isLoading) << "and the next request starts a load";
}

TEST_F(AdaptersTest, UnityPaysOnlyForAFinishedVideo) {
    JUnityAds* u = Make("U")->AddComponent<JUnityAds>();
    u->Initialize();
    Seconds(1.1f);
    ASSERT_TRUE(u->ShowRewardedVideo());
    Watch(false);
    EXPECT_EQ(JAllCalls::videoCallbackCount, 0) << "skipped";
    // No request is made between the two shows, unlike with Google: the next video is ready after
    // the wait alone.
    Seconds(1.1f);
    ASSERT_TRUE(u->ShowRewardedVideo());
    Watch(true);
    EXPECT_EQ(JAllCalls::videoCallbackCount, 1);
}

TEST_F(AdaptersTest, AppLovinEventTexts) {
    JRewardVideoHandler* h = Make("A")->AddComponent<JRewardVideoHandler>();
    struct Case {
        const char* ev;
        int pays;
    };
    // The reward's amount and currency do not change the payout, which is one per event. When a
    // text holds both the hidden and the approved word, it pays nothing.
    for (const Case& c : {Case{"REWARDAPPROVEDINFO|50|coins", 1}, Case{"HIDDENREWARDED", 0}, Case{"LOADEDREWARDED", 0},
                          Case{"LOADREWARDEDFAILED", 0}, Case{"REWARDAPPROVED", 1}, Case{"DISPLAYEDREWARDED", 1},
                          Case{"HIDDENREWARDED REWARDAPPROVED", 0}, Case{"something else", 0}}) {
        const int before = JAllCalls::videoCallbackCount;
        h->onAppLovinEventReceived(c.ev);
        EXPECT_EQ(JAllCalls::videoCallbackCount - before, c.pays) << c.ev;
    }
    EXPECT_FALSE(h->ShowInterstitailAdAppLovin());
}

}  // namespace
