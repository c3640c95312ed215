/*
 * Plays the real ZelvoGame scene through pointer presses and checks the picture drawn offscreen.
 * OpenShop loads the scene, lets it run for some frames and presses the play button, which leads
 * to the shop; from there the tests press tabs and buttons, most of them found by hierarchy path.
 * UILayout turns a widget into a screen rectangle, inside which colours are counted or hits are
 * tested. Prefs, Random and Application are global, so SetUp puts them into a known state before a
 * scene is loaded.
 */
#include <gtest/gtest.h>


#include "ClientTestSupport.h"
#include "economy/ZelvoShop.h"
#include "game/ZelvoCar.h"
#include "game/ZelvoGameController.h"
#include "platform/Application.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Slider.h"
#include "platform/Time.h"
#include "platform/UILayout.h"

// The shop and a run as a player sees them, drawn offscreen at the game's own size; with
// ZELVO_SHOTS=DIR the pictures are kept for a look.
namespace {
constexpr int kW = 1280, kH = 720;

class PlayScreensRenderTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        if (IsSkipped()) return;
        Application::isMobilePlatform = false;
        // A fixed seed makes whatever draws on Random come out the same from run to run.
        Random::InitState(5);
        // A fresh in-memory store keeps saved progress from one test, or from a real game on this
        // machine, out of the next. The money and the help flag have to be written after the
        // switch, or they would land in the old store.
        Prefs::Use(std::make_unique<MemoryPrefStore>());
        Prefs::SetString("isHelpShow", "true");
        Prefs::SetInt("Money", 2500);
    }
    void TearDown() override {
        // The flag is static and outlives the fixture, so the mobile test must not leave it set
        // for others.
        Application::isMobilePlatform = false;
        GLTest::TearDown();
    }
    void Frame(bool held = false) { PointerFrame(held, kW, kH); }
    void Frames(int n) { PointerFrames(n, kW, kH); }
    void Press(const GameObject* button) { PressOn(button, kW, kH, 40); }
    // Returns null when the shop did not come up, and callers must check for that. The load is
    // checked with EXPECT because ASSERT macros need a function that returns void.
    ZelvoShop* OpenShop() {
        EXPECT_TRUE(Engine::Get().LoadSceneNow("ZelvoGame"));
        Frames(30);
        Press(GameObject::Find("/Canvas/Menu/PlayButton"));
        return FindObjectOfType<ZelvoShop>();
    }
    void ExpectControlsDrawn(const GameObject& page) { EXPECT_GT(GLTest::ExpectControlsDrawn(page, kW, kH), 0); }
    static ::testing::AssertionResult Hits(const UIRect& r, const GameObject& button) {
        return GLTest::Hits(r, button, kW, kH);
    }
};

TEST_F(PlayScreensRenderTest, ShopTabsShowTheirControls) {
    ZelvoShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    RenderFrame(kW, kH);
    Keep("shop.png");
    ExpectControlsDrawn(*shop->gameObject);
    EXPECT_TRUE(GameObject::Find("/Canvas/Shop/Base/contant/healpPpro")) << "the hint to the pro cars";

    Press(GameObject::Find("/Canvas/Shop/Base/contant/Tabs/TabPro"));
    EXPECT_GE(shop->currentItem, 13);
    RenderFrame(kW, kH);
    Keep("shop-pro.png");
    ExpectControlsDrawn(*shop->gameObject);

    // The gift tab shows the gift car earned last; still locked, it offers the free unlock.
    Prefs::SetInt("currentReward", 1);
    Press(GameObject::Find("/Canvas/Shop/Base/contant/Tabs/TabGift"));
    EXPECT_EQ(shop->currentItem, 10);
    GameObject* unlock = GameObject::Find("/Canvas/Shop/Base/contant/UnlockGiftButton");
    ASSERT_NE(unlock, nullptr) << "shown with the locked gift car";
    RenderFrame(kW, kH);
    Keep("shop-gift.png");
    ExpectControlsDrawn(*shop->gameObject);
    // The press must do three things: store the unlock, hide this button and offer the select
    // button in its place.
    Press(unlock);
    EXPECT_EQ(Prefs::GetInt("car10"), 1);
    EXPECT_FALSE(unlock->activeInHierarchy());
    EXPECT_TRUE(shop->buttonSelectItem->isActiveAndEnabled());
}

TEST_F(PlayScreensRenderTest, MenuShowsTheGiftCarsButton) {
    ASSERT_TRUE(Engine::Get().LoadSceneNow("ZelvoGame"));
    Frames(30);
    RenderFrame(kW, kH);
    Keep("menu.png");
    // The menu's own buttons; pages opened from it hold theirs.
    for (const char* name : {"PlayButton", "FreeCoinsButton", "SettingsButton", "GiftCarsButton"}) {
        SCOPED_TRACE(name);
        GameObject* button = GameObject::Find(std::string("/Canvas/Menu/") + name);
        // A missing button ends the test here, because the lines below dereference it; the trace
        // names which one it was.
        ASSERT_NE(button, nullptr);
        UIRect r;
        ASSERT_TRUE(UILayout::ScreenRect(*button, kW, kH, r));
        EXPECT_GT(DistinctColors(r), 6) << "drawn";
        EXPECT_TRUE(Hits(r, *button));
    }
}

TEST_F(PlayScreensRenderTest, MobileRunShowsTheWheelAndBarsOverThePursuers) {
    // Set after SetUp has put it to false and before OpenShop loads the scene, so the whole scene
    // starts with the mobile setting.
    Application::isMobilePlatform = true;
    ZelvoShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    // Selecting the car in the shop starts the run, and the controller's instance is looked up
    // after that.
    Press(shop->buttonSelectItem->gameObject);
    ZelvoGameController* game = ZelvoGameController::instance.Get();
    ASSERT_TRUE(game && game->gameStarted);
    // Pursuers arrive; the first one in view with its bar shown is looked at.
    const Camera* cam = Camera::main();
    const ZelvoCar* seen = nullptr;
    UIRect bar;
    // Gives up after 60 * 30 = 1800 frames, so a run without a visible pursuer ends in a failed
    // assertion and not in an endless loop.
    for (int i = 0; i < 60 * 30 && !seen; ++i) {
        Frame();
        for (const ZelvoCar* car : FindObjectsOfType<ZelvoCar>()) {
            // Passes over the player's own car and cars whose bar is absent or hidden; the null
            // check has to come before the bar's object is read.
            if (car == game->playerObject.Get() || !car->healthBar || !car->healthBar->gameObject->activeInHierarchy()) continue;
            if (!UILayout::ScreenRect(*car->healthBarFill->gameObject, kW, kH, bar)) continue;
            const Vector3 at = cam->WorldToScreenPoint(car->transform()->position(), kW, kH);
            if (bar.x > 20 && bar.x + bar.width < kW - 20 && bar.y > 200 && bar.y + bar.height < kH - 220 && at.z > 0) seen = car;
        }
    }
    ASSERT_NE(seen, nullptr) << "a pursuer came into view";
    RenderFrame(kW, kH);
    Keep("run-mobile.png");
    const Color fill = seen->healthBarFill->color;
    const Color drawn = PixelAt(static_cast<int>(bar.x + 4), static_cast<int>(bar.center().y));
    EXPECT_LT(Distance(drawn, fill), 0.2f) << "the bar's fill " << drawn.r << "," << drawn.g << "," << drawn.b;

    ASSERT_TRUE(game->steeringWheel);
    UIRect wheel;
    ASSERT_TRUE(UILayout::ScreenRect(*game->steeringWheel->gameObject, kW, kH, wheel));
    // The wheel's top edge has to stay below 720 / 3 = 240 pixels from the bottom.
    EXPECT_LT(wheel.y + wheel.height, kH / 3.0f) << "low on the screen";
    EXPECT_GT(DistinctColors(wheel), 12) << "the wheel is drawn";
}
}  // namespace
