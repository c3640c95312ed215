// The gameplay scene "ZelvoGame" as a player meets it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../platform/EngineTestSupport.h"
#include "economy/PrizeManiger.h"
#include "economy/ZelvoShop.h"
#include "game/GameContinuePanel.h"
#include "game/ZelvoCar.h"
#include "game/ZelvoGameController.h"
#include "game/ZelvoSpawnAroundObject.h"
#include "platform/Animation.h"
#include "platform/Application.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/DeviceClock.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/MeshRenderer.h"
#include "platform/Prefs.h"
#include "platform/SceneBuilder.h"
#include "platform/SceneManager.h"
#include "platform/Text.h"
#include "platform/UILayout.h"
#include "services/JAllCalls.h"
#include "GameTestSupport.h"

namespace {


// Drives the gameplay scene through the engine, with stepped frames, pointer clicks and key
// presses, and then reads the results from the controller, the UI objects and the saved prefs.
// Each test starts on a fresh device and loads the scene itself, either stopping at the menu or
// clicking on into a run. Prefs, process statics and the time scale are shared with the code under
// test, so a test writes prefs before loading the scene whenever the start of the run depends on
// them. Controller pointers belong to the loaded scene and are stale once it reloads.
class ZelvoGameSceneTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ResetProcessStatics();
        FreshDevice(7);
    }
    void TearDown() override {
        // Statics outlive a scene, so they are reset on both sides of a test, here while the
        // engine is still up because the base teardown comes last.
        ResetProcessStatics();
        DeviceClock::Reset();
        EngineTest::TearDown();
    }

    // Gives the scene one frame before reading the static instance. A failed load is recorded but
    // does not stop the test, so the result can be null and callers assert on it.
    ZelvoGameController* LoadGame() {
        EXPECT_TRUE(Engine::Get().LoadSceneNow("ZelvoGame"));
        Step(1);
        return ZelvoGameController::instance.Get();
    }
    // Searches the scene that is active at the time of the call, so after a reload the same path
    // gives the new scene's object.
    static GameObject* At(const std::string& path) { return Engine::Get().ActiveScene().FindPath(path); }
    // A press and release on the element, as the pointer does it.
    static void Click(const GameObject* target) {
        // A failed assertion here leaves only this helper; the calling test carries on with the
        // failure recorded.
        ASSERT_NE(target, nullptr);
        ASSERT_TRUE(target->activeInHierarchy()) << target->name;
        UIRect r;
        // The rectangle is worked out for a 1280 by 720 screen, and the same size must go into the
        // input state below, or the centre point would miss the element.
        ASSERT_TRUE(UILayout::ScreenRect(*target, 1280, 720, r)) << target->name;
        InputState& s = Input::Next();
        s.screenWidth = 1280;
        s.screenHeight = 720;
        s.pointerPosition = r.center();
        s.pointerHeld = true;
        Step(1);
        // The release needs a frame of its own: the press is seen in one step and the release in
        // the next, which together make a click.
        Input::Next().pointerHeld = false;
        Step(1);
    }
    // From the menu into a run the way a player gets there.
    ZelvoGameController* PlayFromMenu() {
        ZelvoGameController* c = LoadGame();
        Click(At("/Canvas/Menu/PlayButton"));
        // With a shop in the scene, the play button opens it and the select button starts the run.
        // Without one, the play button alone must start it.
        if (c->shopMenu) {
            EXPECT_TRUE(c->shopMenu->gameObject->activeInHierarchy());
            Step(1);
            Click(c->shopMenu->buttonSelectItem->gameObject);
        }
        EXPECT_TRUE(c->gameStarted);
        return c;
    }
    // Only marks the next frame's input; nothing happens until the caller steps.
    static void Press(bool submit) {
        if (submit) Input::Next().submitPressed = true;
        else Input::Next().cancelPressed = true;
    }
};

TEST_F(ZelvoGameSceneTest, ControllerHubCarriesItsSoundAndSpawner) {
    ZelvoGameController* c = LoadGame();
    ASSERT_NE(c, nullptr);
    GameObject* root = c->gameObject;
    EXPECT_EQ(root->tag, "GameController");
    EXPECT_NE(root->GetComponent<AudioSource>(), nullptr);
    EXPECT_NE(root->GetComponent<ZelvoSpawnAroundObject>(), nullptr);
}

TEST_F(ZelvoGameSceneTest, ControllerFindsEveryPageItUsesWithoutACheck) {
    ZelvoGameController* c = LoadGame();
    ASSERT_NE(c, nullptr);
    // Pointers to the references keep the list free of copies and let one loop test each page for
    // being set.
    for (const Ref<GameObject>* r : {&c->menuCanves, &c->musicSource, &c->firstTimeHelpPanel, &c->rewardContant,
                                     &c->nextLevelContant, &c->gameCanvas, &c->pauseCanvas, &c->gameOverCanvas})
        EXPECT_TRUE(*r);
    EXPECT_TRUE(c->playAreaAudioSource);
    ASSERT_TRUE(c->playerObject);
    // These are paths relative to the game over page, so renaming or moving a child in the scene
    // breaks the lookup.
    for (const char* child : {"Base/TextScore", "Base/TextHighScore"}) {
        Transform* t = c->gameOverCanvas->transform()->Find(child);
        ASSERT_NE(t, nullptr) << child;
        EXPECT_NE(t->gameObject->GetComponent<Text>(), nullptr) << child;
    }
    EXPECT_NE(c->gameOverCanvas->transform()->Find("Base/Maiincontant/BottomMenu"), nullptr);
    ASSERT_TRUE(c->imageFillBarReward);
    EXPECT_EQ(c->imageFillBarReward->type, ImageType::Filled);
    EXPECT_EQ(c->imageFillBarReward->fillMethod, FillMethod::Horizontal);
}

TEST_F(ZelvoGameSceneTest, MainCameraLooksDownOnTheCarFromBehindAndItsRigShakes) {
    ZelvoGameController* c = LoadGame();
    ASSERT_NE(c, nullptr);
    Camera* main = Camera::main();
    ASSERT_NE(main, nullptr);
    // A positive x angle tilts the camera down; together with a negative z and a positive y offset
    // it sits behind and above the car.
    EXPECT_GT(main->transform()->localEulerAngles().x, 25);
    EXPECT_LT(main->transform()->localEulerAngles().x, 65);
    EXPECT_LT(main->transform()->localPosition.z, 0);
    EXPECT_GT(main->transform()->localPosition.y, 0);
    // The car stays in view, below the middle of the screen.
    const Vector3 onScreen = main->WorldToScreenPoint(Vector3(0), 1280, 720);
    // A positive z means the point is in front of the camera. Screen y grows upwards, so 100 to
    // 360 of 720 is the lower half without the bottom edge.
    EXPECT_GT(onScreen.z, 0);
    EXPECT_LT(onScreen.y, 360);
    EXPECT_GT(onScreen.y, 100);
    // The shake plays on the camera's parent, which leaves the camera's own local offset alone.
    Animation* shake = main->transform()->parent()->gameObject->GetComponent<Animation>();
    ASSERT_NE(shake, nullptr);
    ASSERT_FALSE(shake->clips.empty());
    EXPECT_EQ(shake->clips[0].name, "Shake");
    EXPECT_NEAR(shake->clips[0].length(), 0.3f, 0.1f);
    EXPECT_EQ(c->cameraHolder->name, "CameraRig");
}

TEST_F(ZelvoGameSceneTest, MinimapCameraLooksStraightDownInTheTopRightCorner) {
    ZelvoGameController* c = LoadGame();
    ASSERT_NE(c, nullptr);
    Camera* minimap = c->miniMap->GetComponentInChildren<Camera>(true);
    ASSERT_NE(minimap, nullptr);
    EXPECT_TRUE(minimap->orthographic);
    // The rect holds x, y, width and height as fractions of the screen. A corner at 0.7 with a
    // width of 0.25 ends at 0.95 and still fits.
    EXPECT_GT(minimap->rect.x, 0.5f);
    EXPECT_GT(minimap->rect.y, 0.5f);
    EXPECT_LE(minimap->rect.x + minimap->rect.z, 1.0f);
    EXPECT_LE(minimap->rect.y + minimap->rect.w, 1.0f);
}

TEST_F(ZelvoGameSceneTest, GroundIsATiledPlaneOnTheGroundLayer) {
    ZelvoGameController* c = LoadGame();
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->groundObject);
    EXPECT_EQ(c->groundObject->layer, LayerMask::NameToLayer("Ground"));
    // The object's layer and the controller's mask are set separately, so both are checked to
    // agree.
    EXPECT_TRUE(c->groundLayer.Contains(c->groundObject->layer));
    auto* ground = c->groundObject->GetComponent<MeshRenderer>();
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->mesh, "plane");
    EXPECT_GT(ground->material.mainTextureScale.x, 1);
}

TEST_F(ZelvoGameSceneTest, MenuEntryShowsOnlyTheMenu) {
    // Saved before the load, because the labels are read after the scene's first frame.
    Prefs::SetInt("Money", 1234);
    Prefs::SetInt("ZelvoGameHighScore", 77);
    ZelvoGameController* c = LoadGame();
    EXPECT_TRUE(c->menuCanves->activeSelf());
    EXPECT_FALSE(c->gameCanvas->activeSelf());
    EXPECT_FALSE(c->pauseCanvas->activeSelf());
    EXPECT_FALSE(c->gameOverCanvas->activeSelf());
    EXPECT_FALSE(c->firstTimeHelpPanel->activeSelf());
    EXPECT_EQ(At("/Canvas/Menu/Coins/Value")->GetComponent<Text>()->text, "1234");
    EXPECT_EQ(At("/Canvas/Menu/Best/Value")->GetComponent<Text>()->text, "77");
}

TEST_F(ZelvoGameSceneTest, FirstRunShowsTheHelpAndTheRunWaitsForIt) {
    ZelvoGameController* c = PlayFromMenu();
    EXPECT_FALSE(c->menuCanves->activeSelf());
    EXPECT_TRUE(c->gameCanvas->activeSelf());
    ASSERT_TRUE(c->firstTimeHelpPanel->activeSelf());
    // The run has started but time stands still, so the 120 frames below must not add a point.
    EXPECT_EQ(Time::timeScale, 0);
    ASSERT_TRUE(c->playerObject);
    EXPECT_EQ(c->playerObject->gameObject->tag, "Player");
    Step(120);
    EXPECT_EQ(c->score, 0);

    Click(At("/Canvas/Help/Panel/CloseButton"));
    EXPECT_FALSE(c->firstTimeHelpPanel->activeSelf());
    EXPECT_EQ(Time::timeScale, 1);
    // Closing the panel stores this flag; the other tests that play a run set it beforehand to
    // skip the help.
    EXPECT_TRUE(Prefs::IsStringFlagSet("isHelpShow"));
    // At 60 steps to a second this is four seconds; asking for three points leaves room for the
    // start of the run.
    Step(60 * 4);
    EXPECT_GE(c->score, 3);
}

TEST_F(ZelvoGameSceneTest, PauseButtonAndResume) {
    Prefs::SetString("isHelpShow", "true");
    ZelvoGameController* c = PlayFromMenu();
    Step(90);
    Click(At("/Canvas/Hud/PauseButton"));
    EXPECT_TRUE(c->isPaused);
    EXPECT_TRUE(c->pauseCanvas->activeSelf());
    EXPECT_EQ(Time::timeScale, 0);
    // The click has to work while the time scale is 0, so resuming cannot depend on scaled time.
    Click(At("/Canvas/Pause/Panel/ResumeButton"));
    EXPECT_FALSE(c->isPaused);
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_TRUE(c->gameCanvas->activeSelf());
}

TEST_F(ZelvoGameSceneTest, CameraRigAndGroundFollowThePlayerCar) {
    Prefs::SetString("isHelpShow", "true");
    ZelvoGameController* c = PlayFromMenu();
    Step(120);
    ASSERT_TRUE(c->playerObject);
    const Vector3 car = c->playerObject->transform()->position();
    // Height is left out so that only movement across the ground counts as driving.
    EXPECT_GT(glm::length(Vector3(car.x, 0, car.z)), 1) << "the car drives";
    EXPECT_NEAR(glm::length(c->cameraHolder->transform()->position() - car), 0, 1e-3f);
    // The ground moves along with the car, so a plane of limited size is enough for a run of any
    // length.
    EXPECT_NEAR(glm::length(c->groundObject->transform()->position() - car), 0, 1e-3f);
}

TEST_F(ZelvoGameSceneTest, GameOverCreditsCoinsAndConfirmReloadsTheScene) {
    Prefs::SetString("isHelpShow", "true");
    // The game-services sign-in reward was paid before, so only the run moves the balance.
    Prefs::SetString("IsSignInGoogleCreditGet", "true");
    Prefs::SetInt("Money", 100);
    ZelvoGameController* c = PlayFromMenu();
    Step(70);  // past the start countdown, which ignores the buttons
    c->score = 37;
    c->gameObject->SendMessage("GameOver", Value(0.1f));
    // A scale other than 1 gives the check after the reload something to prove.
    Time::timeScale = 0.5f;
    Step(30);
    EXPECT_TRUE(c->gameOverCanvas->activeSelf());
    // Computed from the live score, which may still tick after being set. At exactly 37 the
    // balance would be 100 + 74 = 174.
    EXPECT_EQ(Prefs::GetInt("Money"), 100 + 2 * c->score);
    EXPECT_EQ(Prefs::GetInt("ZelvoGameHighScore"), c->score);
    EXPECT_EQ(At("/Canvas/GameOver/Base/TextScore")->GetComponent<Text>()->text, std::to_string(c->score));

    Press(true);
    Step(2);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "ZelvoGame");
    ASSERT_TRUE(ZelvoGameController::instance);
    // The old pointer is only compared here; its scene has been replaced, so it must not be
    // dereferenced.
    EXPECT_NE(ZelvoGameController::instance.Get(), c);
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_FALSE(ZelvoGameController::instance->gameStarted);
}

TEST_F(ZelvoGameSceneTest, CancelAfterGameOverGoesBackToTheMenuOfAFreshGameScene) {
    Prefs::SetString("isHelpShow", "true");
    ZelvoGameController* c = PlayFromMenu();
    // Unlike the raw pointer, this reference turns false once the controller is destroyed, which
    // shows that the played scene is gone.
    const Ref<ZelvoGameController> played(c);
    Step(70);
    c->gameObject->SendMessage("GameOver", Value(0.1f));
    Step(30);
    Press(false);
    Step(2);
    ASSERT_EQ(SceneManager::GetActiveScene().name, "ZelvoGame");
    EXPECT_EQ(Time::timeScale, 1);
    ZelvoGameController* fresh = ZelvoGameController::instance.Get();
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(played) << "the played scene is gone";
    EXPECT_FALSE(fresh->gameStarted);
    EXPECT_TRUE(fresh->menuCanves->activeInHierarchy());
}

TEST_F(ZelvoGameSceneTest, GiftCarTargetReachedAndClaimedOnTheGameOverPage) {
    Prefs::SetString("isHelpShow", "true");
    ZelvoGameController* c = PlayFromMenu();
    // Targets and gift cars pair up by index: reward 0 needs 1000 points and gives car 10.
    c->valueTargetScore = {1000, 3000};
    c->valGiftCars = {10, 11};
    c->currentReward = 0;
    Prefs::SetInt("Rewardscore", 700);
    c->score = 200;
    // Stops the ticking score so that it stays at exactly 200 and the sums below hold.
    c->CancelInvoke("ScorePerSecond");
    c->gameObject->SendMessage("GameOver", Value(0.1f));
    Time::timeScale = 0.5f;
    Step(60 * 6);
    // The run adds twice its score: 700 + 400 = 1100, and taking off the target of 1000 leaves 100
    // towards the next reward.
    EXPECT_EQ(Prefs::GetInt("Rewardscore"), 100);
    EXPECT_EQ(c->imageFillBarReward->fillAmount, 1);
    EXPECT_TRUE(ZelvoGameController::haveReward);
    ASSERT_TRUE(c->rewardContant->activeInHierarchy());
    EXPECT_FALSE(c->nextLevelContant->activeSelf());

    Click(At("/Canvas/GameOver/Base/Maiincontant/RewardContent/ClaimButton"));
    // The key is "car" followed by the gift car's number, and the reward index moves on to the
    // 3000 target.
    EXPECT_EQ(Prefs::GetInt("car10"), 1);
    EXPECT_EQ(Prefs::GetInt("currentReward"), 1);
    EXPECT_FALSE(ZelvoGameController::haveReward);
    EXPECT_FALSE(c->rewardContant->activeSelf());
    EXPECT_TRUE(At("/Canvas/GameOver/Base/Maiincontant/BottomMenu")->activeSelf());
}

TEST_F(ZelvoGameSceneTest, TargetMissedShowsTheBottomMenuWithRetry) {
    Prefs::SetString("isHelpShow", "true");
    ZelvoGameController* c = PlayFromMenu();
    c->gameObject->SendMessage("GameOver", Value(0.1f));
    Time::timeScale = 0.5f;
    Step(60 * 8);
    GameObject* bottom = At("/Canvas/GameOver/Base/Maiincontant/BottomMenu");
    ASSERT_TRUE(bottom->activeSelf());
    Click(At("/Canvas/GameOver/Base/Maiincontant/BottomMenu/RestartButton"));
    // The click has already stepped two frames, enough for the reload to have put a new controller
    // in place.
    EXPECT_NE(ZelvoGameController::instance.Get(), c);
}

TEST_F(ZelvoGameSceneTest, KeysVideoRefillsAndDealsThePrizeMachineAgainForEveryEarnedVideo) {
    JAllCalls::isTestMode = true;
    Prefs::SetString("isHelpShow", "true");
    ZelvoGameController* c = PlayFromMenu();
    c->ShowPrizeMachine();
    Step(1);
    ASSERT_TRUE(PrizeManiger::instance);
    PrizeManiger& machine = *PrizeManiger::instance;
    for (int video = 1; video <= 2; ++video) {
        // Keys are emptied and claims filled in each round, so that a refill and a fresh deal are
        // both visible again.
        Prefs::SetInt("Key", 0);
        machine.claimid = {0, 1};
        // In test mode the video counts as earned within the call, so no step is needed before the
        // checks.
        if (video == 1) c->ButtonWatchVideoToGetMorkeys();
        else JAllCalls::CallBackVideo();  // earned again without a new request
        EXPECT_EQ(Prefs::GetInt("Key"), 3) << video;
        EXPECT_TRUE(machine.claimid.empty()) << "dealt afresh after video " << video;
    }
}

TEST_F(ZelvoGameSceneTest, ContinueVideoRevivesThePlayerCarAndItsEffectOutlivesTheScene) {
    JAllCalls::isTestMode = true;
    Prefs::SetString("isHelpShow", "true");
    ZelvoGameController* c = PlayFromMenu();
    Step(90);
    ZelvoCar* car = c->playerObject.Get();
    ASSERT_NE(car, nullptr);
    // Taking away exactly the current health brings it to zero whatever the car started with.
    car->ChangeHealth(-car->health);
    Step(40);  // the continue page opens half a second after the death
    ASSERT_TRUE(c->continueGameCanvas->activeSelf());
    c->ContinueGame();
    EXPECT_EQ(car->speed, 16);
    EXPECT_EQ(car->health, car->healthMax);
    EXPECT_FALSE(c->continueGameCanvas->activeSelf());

    auto effects = [] {
        int n = 0;
        // The name is matched as a prefix, so a suffix does not matter, and objects with a parent
        // are skipped so that one effect counts once.
        for (const auto& obj : Engine::Get().PersistentScene().Objects())
            if (obj->name.rfind("SaveMe", 0) == 0 && !obj->transform()->parent()) ++n;
        return n;
    };
    EXPECT_EQ(effects(), 1);
    c->Restart();
    Step(1);
    EXPECT_NE(ZelvoGameController::instance.Get(), c);
    EXPECT_EQ(effects(), 1) << "kept across the scene load";
}

// Every pursuer, pickup and obstacle template appears within the first two minutes of a run,
// and pursuers come more often in the second minute than in the first.
TEST_F(ZelvoGameSceneTest, SpawnGroupsBringEveryKindWithinTwoMinutes) {
    ZelvoGameController* c = LoadGame();
    auto* spawner = c->GetComponent<ZelvoSpawnAroundObject>();
    std::map<std::string, float> firstSpawn;
    int pursuersFirstMinute = 0, pursuersSecondMinute = 0;
    for (const SpawnGroup& g : spawner->spawnGroups) {
        const int n = static_cast<int>(g.spawnObjects.size());
        // Works out the schedule instead of playing it. With a first spawn at 5 and a rate of 10,
        // spawns fall at 5, 15 and so on up to 115, taking the templates in turn. The rate must be
        // above zero for the loop to end, and an empty group is skipped before the modulo.
        for (int k = 0; g.spawnRateCount + k * g.spawnRate < 120 && n > 0; ++k) {
            const float t = g.spawnRateCount + k * g.spawnRate;
            const GameObject* spawned = g.spawnObjects[k % n].Get();
            if (!spawned) continue;
            if (!firstSpawn.count(spawned->name)) firstSpawn[spawned->name] = t;
            // A spawn at exactly 60 seconds counts towards the second minute.
            if (spawned->GetComponent<ZelvoCar>()) (t < 60 ? pursuersFirstMinute : pursuersSecondMinute) += 1;
        }
    }
    std::set<std::string> expected = {"PoliceCar", "PoliceFast", "PoliceHeavy"};
    const std::filesystem::path root = SceneBuilder::AssetsRoot();
    // Names come from the template files, so a newly added pickup or obstacle is expected in the
    // spawn groups too. The file name without its extension must equal the object's name.
    for (const char* dir : {"templates/pickups", "templates/obstacles"})
        for (const auto& f : std::filesystem::directory_iterator(root / dir))
            if (f.path().extension() == ".json") expected.insert(f.path().stem().string());
    for (const std::string& name : expected) EXPECT_TRUE(firstSpawn.count(name)) << name << " never spawns";
    EXPECT_GT(pursuersSecondMinute, pursuersFirstMinute);
}

TEST_F(ZelvoGameSceneTest, ReadyGoAppearsAtTheStartAndRemovesItself) {
    Prefs::SetString("isHelpShow", "true");
    PlayFromMenu();
    auto readyGo = [] {
        // An object already marked for destruction may still be listed, so it does not count as
        // present.
        for (const auto& obj : Engine::Get().ActiveScene().Objects())
            if (obj->name.rfind("ReadyGo", 0) == 0 && !obj->IsDestroyPending()) return true;
        return false;
    };
    EXPECT_TRUE(readyGo());
    Step(60 * 3);
    EXPECT_FALSE(readyGo());
}

}  // namespace
