// The settings page, the free-credit page and the loading indicator as a player sees them,
// drawn offscreen at the game's own size; with ZELVO_SHOTS=DIR the pictures are kept for a look.
#include <gtest/gtest.h>

#include <string>

#include "ClientTestSupport.h"
#include "ads/JAds.h"
#include "ads/JAdsHandler.h"
#include "frontend/SignInPage.h"
#include "platform/Button.h"
#include "platform/DeviceClock.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/LinkOpener.h"
#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/UILayout.h"

namespace {
constexpr int kW = 1280, kH = 720;

class FrontEndPagesRenderTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        if (IsSkipped()) return;
        Random::InitState(5);
        Prefs::Use(std::make_unique<MemoryPrefStore>());
        Prefs::SetString("IsPrivacyAccept", "true");
        DeviceClock::UseElapsedSource([] { return Time::unscaledTimeAsDouble; });
        DeviceClock::StartAt({2021, 3, 7, 14, 5, 9});
        std::string error;
        ASSERT_TRUE(JAds::Load(JAds::DefaultPath(), error)) << error;
        LinkOpener::recordOnly = true;
    }
    void TearDown() override {
        LinkOpener::recordOnly = false;
        LinkOpener::Reset();
        DeviceClock::Reset();
        GLTest::TearDown();
    }
    void Frames(int n) { PointerFrames(n, kW, kH); }
    void Press(const GameObject* button) { PressOn(button, kW, kH, 40); }
    // The game scene's menu, with the services root the splash leaves behind.
    void ToTheMenu() {
        ASSERT_TRUE(Engine::Get().LoadSceneNow("Splash"));
        Frames(270);
        SceneManager::LoadScene("ZelvoGame");
        Frames(30);
        ASSERT_EQ(SceneManager::GetActiveScene().name, "ZelvoGame");
        // The first launch greets with the daily rewards; the player closes them.
        GameObject* daily = InGame("/Canvas/Menu/DailyReward/Base/page/panel/Card/CloseButton");
        if (daily && daily->activeInHierarchy()) Press(daily);
    }
    static GameObject* InGame(const std::string& path) { return Engine::Get().ActiveScene().FindPath(path); }
    void ExpectControlsDrawn(const GameObject& page, int expected) {
        EXPECT_EQ(GLTest::ExpectControlsDrawn(page, kW, kH), expected);
    }
};

TEST_F(FrontEndPagesRenderTest, SettingsPageShowsItsSwitchesOffersAndLinks) {
    ToTheMenu();
    Press(InGame("/Canvas/Menu/SettingsButton"));
    GameObject* settings = InGame("/Canvas/Settings");
    ASSERT_TRUE(settings && settings->activeInHierarchy());
    RenderFrame(kW, kH);
    Keep("settings.png");
    // Music, sound, two shares, rate, more games, subscribe and close.
    ExpectControlsDrawn(*settings, 8);
}

TEST_F(FrontEndPagesRenderTest, FreeCreditPageShowsEveryOfferAndItsClose) {
    ToTheMenu();
    Press(InGame("/Canvas/Menu/EarnCoins"));
    GameObject* page = JAdsHandler::instance ? JAdsHandler::instance->freeCreditPage.Get() : nullptr;
    ASSERT_TRUE(page && page->activeInHierarchy());
    RenderFrame(kW, kH);
    Keep("free-credit.png");
    // Subscribe, video, two shares, sign-in, like and close.
    ExpectControlsDrawn(*page, 7);
}

TEST_F(FrontEndPagesRenderTest, LoadingIndicatorSpinsWithATipWhileTheGameLoads) {
    ASSERT_TRUE(Engine::Get().LoadSceneNow("SignInPage"));
    Frames(5);
    ASSERT_NE(SignInPage::instance.Get(), nullptr);
    SignInPage::instance->OnGuest();
    Frames(50);
    GameObject* loading = SignInPage::instance->loadingObj.Get();
    ASSERT_TRUE(loading && loading->activeInHierarchy());
    RenderFrame(kW, kH);
    Keep("loading.png");
    UIRect r;
    ASSERT_TRUE(UILayout::ScreenRect(*loading, kW, kH, r));
    EXPECT_GT(DistinctColors(r), 12) << "the spinner and the tip are drawn";
}
}  // namespace
