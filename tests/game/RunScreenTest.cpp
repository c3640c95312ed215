// What the gameplay scene shows during a run: bars above the pursuers and the on-screen wheel.
#include <gtest/gtest.h>

#include "../platform/EngineTestSupport.h"
#include "GameTestSupport.h"
#include "economy/ZelvoShop.h"
#include "game/ZelvoCar.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/DeviceClock.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/Prefs.h"
#include "platform/SceneBuilder.h"
#include "platform/Slider.h"
#include "platform/UILayout.h"

namespace {

// Used both for the pointer and for the layout queries; with two sizes a click computed from one
// would miss the button in the other.
constexpr int kW = 1280, kH = 720;

class RunScreenTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ResetProcessStatics();
        FreshDevice(7);
        // The first-run help would hold the run; this player has seen it.
        Prefs::SetString("isHelpShow", "true");
    }
    void TearDown() override {
        ResetProcessStatics();
        DeviceClock::Reset();
        EngineTest::TearDown();
    }
    static GameObject* At(const std::string& path) { return Engine::Get().ActiveScene().FindPath(path); }
    // Finds the target's rectangle on the screen, holds the pointer at its centre for one frame
    // and lets go in the next. ASSERT leaves just this helper, so a test runs on after a missing
    // target with the failure recorded.
    static void Click(const GameObject* target) {
        ASSERT_NE(target, nullptr);
        UIRect r;
        ASSERT_TRUE(UILayout::ScreenRect(*target, kW, kH, r)) << target->name;
        InputState& s = Input::Next();
        s.screenWidth = kW;
        s.screenHeight = kH;
        s.pointerPosition = r.center();
        s.pointerHeld = true;
        Step(1);
        Input::Next().pointerHeld = false;
        Step(1);
    }
    // Goes the player's way into a run: menu, Play, then the select button of the shop. EXPECT is
    // used here because gtest's fatal checks need a function that returns void.
    ZelvoGameController* StartRun() {
        EXPECT_TRUE(Engine::Get().LoadSceneNow("ZelvoGame"));
        Step(1);
        ZelvoGameController* c = ZelvoGameController::instance.Get();
        Click(At("/Canvas/Menu/PlayButton"));
        Step(1);
        Click(c->shopMenu->buttonSelectItem->gameObject);
        EXPECT_TRUE(c->gameStarted);
        return c;
    }
};

TEST_F(RunScreenTest, EveryPursuerTemplateHasABarThatFollowsItsHealthAndGoesAtZero) {
    StartRun();
    for (const char* name : {"cars/PoliceCar", "cars/PoliceFast", "cars/PoliceHeavy"}) {
        SCOPED_TRACE(name);
        GameObject* tpl = Resources::Load(name);
        ASSERT_NE(tpl, nullptr);
        Camera* cam = Camera::main();
        ASSERT_NE(cam, nullptr);
        // In view ahead of the camera, as a pursuer closing in.
        const Vector3 ahead = cam->transform()->position() + cam->transform()->forward() * 25.0f;
        // Keeps the x and z of the point ahead but stands the car at height 0.
        GameObject* obj = Instantiate(tpl, Vector3(ahead.x, 0, ahead.z), Quaternion(1, 0, 0, 0));
        Step(1);
        ZelvoCar* car = obj->GetComponent<ZelvoCar>();
        ASSERT_TRUE(car->healthBar);
        ASSERT_TRUE(car->healthBarFill);
        EXPECT_EQ(car->healthBarFill->fillAmount, 1);

        UIRect bar;
        ASSERT_TRUE(UILayout::ScreenRect(*car->healthBarFill->gameObject, kW, kH, bar)) << "drawn on the screen";
        // Screen y grows upward here, so a larger y means the bar is above the car.
        const Vector3 body = cam->WorldToScreenPoint(obj->transform()->position(), kW, kH);
        EXPECT_NEAR(bar.center().x, body.x, 4) << "centred over the car";
        EXPECT_GT(bar.center().y, body.y) << "above the car";
        EXPECT_GT(bar.width, 3 * bar.height) << "a bar, wider than tall";
        EXPECT_GT(bar.width, 30) << "readable at chase distance";

        car->ChangeHealth(-1);
        EXPECT_FLOAT_EQ(car->healthBarFill->fillAmount, car->health / car->healthMax);
        // Takes off whatever is left, so health comes to 0 whatever the template's own maximum is.
        car->ChangeHealth(-car->health);
        Step(1);
        EXPECT_FALSE(car->healthBar->gameObject->activeInHierarchy()) << "hidden at health 0";
        // Gone before the next template is placed, so the cars do not meet.
        Destroy(obj);
        Step(1);
    }
}

TEST_F(RunScreenTest, BarsBehindTheCameraAreNotOnTheScreen) {
    StartRun();
    Camera* cam = Camera::main();
    // A point 10 units behind the camera still gets a mirrored position from the perspective
    // divide, so it has to be rejected by depth and not by its x and y.
    const Vector3 behind = cam->transform()->position() - cam->transform()->forward() * 10.0f;
    GameObject* obj = Instantiate(Resources::Load("cars/PoliceCar"), behind, Quaternion(1, 0, 0, 0));
    Step(1);
    UIRect bar;
    EXPECT_FALSE(UILayout::ScreenRect(*obj->GetComponent<ZelvoCar>()->healthBarFill->gameObject, kW, kH, bar));
}

TEST_F(RunScreenTest, TheWheelShowsOnlyDuringARunOnAMobilePlatform) {
    for (bool mobile : {false, true}) {
        SCOPED_TRACE(mobile);
        Engine::Reset();
        ResetProcessStatics();
        // Has to follow the reset, which switches the flag off, and come before the run that
        // depends on it.
        Application::isMobilePlatform = mobile;
        ZelvoGameController* c = StartRun();
        ASSERT_TRUE(c->steeringWheel);
        GameObject* wheel = c->steeringWheel->gameObject;
        EXPECT_EQ(wheel->activeInHierarchy(), mobile);
        c->gameObject->SendMessage("GameOver", Value(0.1f));
        // 30 frames at the default length are half a second, past the 0.1 given to GameOver.
        Step(30);
        EXPECT_FALSE(wheel->activeInHierarchy()) << "gone with the run";
    }
}

}  // namespace
