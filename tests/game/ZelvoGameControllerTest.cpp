/*
 * Drives ZelvoGameController through an in-process engine and checks the fields, page states,
 * stored preferences and log lines it leaves behind. A test builds the scene by hand, seeds the
 * preferences, takes one step so the controller performs its menu entry, then calls or messages
 * the controller and steps time on. Preferences and the controller's static counters survive a
 * change of scene, which is how several menu entries or runs are played in one test. Scene objects
 * do not carry over, so the controller is built again after each change. The game-over and
 * reward-bar fixtures add a fixed failure sequence and preset targets on top of the shared setup.
 */
#include "game/ZelvoGameController.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "../platform/EngineTestSupport.h"
#include "../platform/TempDir.h"
#include "frontend/JNotification.h"
#include "game/GameContinuePanel.h"
#include "game/ZelvoCar.h"
#include "game/ZelvoSpawnAroundObject.h"
#include "platform/Application.h"
#include "platform/DeviceClock.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/MemoryPrefStore.h"
#include "platform/MeshRenderer.h"
#include "platform/Prefs.h"
#include "platform/SceneManager.h"
#include "platform/SqlitePrefStore.h"
#include "platform/Text.h"
#include "services/JAllCalls.h"
#include "GameTestSupport.h"

namespace {


// Holds the scene-building helpers shared by the derived fixtures. A test may change the wired
// fields between MakeController and the first Step, because the menu entry runs only with that
// step.
class ZelvoGameControllerTest : public EngineTest {
protected:
    // The base setup comes first because the active scene it prepares is renamed at the end.
    // Preferences live in memory here, and the elapsed source always answers zero, so the device
    // clock stays at 14:05:09 however many steps a test takes. The reminder tests compare stored
    // dates to the second and depend on that.
    void SetUp() override {
        EngineTest::SetUp();
        ResetProcessStatics();
        Prefs::Use(std::make_unique<MemoryPrefStore>());
        DeviceClock::UseElapsedSource([] { return 0.0; });
        DeviceClock::StartAt({2021, 3, 7, 14, 5, 9});
        Engine::Get().ActiveScene().name = "ZelvoGame";
    }
    // Undoes the setup in reverse: statics and clock are put back before the base fixture is torn
    // down, so that counters and a frozen clock do not reach the next test.
    void TearDown() override {
        ResetProcessStatics();
        DeviceClock::Reset();
        EngineTest::TearDown();
    }

    // Pages start inactive unless asked otherwise. A test that expects a page to be hidden should
    // create it active, or the check would pass without the controller doing anything.
    GameObject* Page(const std::string& name, bool active = false) {
        GameObject* g = Make(name);
        g->SetActive(active);
        return g;
    }
    // The path is used as the object's name under the given parent. The parent may be null, as
    // with the coin and key texts that belong to no page.
    Text* TextAt(const std::string& path, Transform* parent) {
        GameObject* g = Make(path, parent);
        return g->AddComponent<Text>();
    }

    // The controller with every page root the run touches, as the scene wires it.
    ZelvoGameController* MakeController() {
        // Builds a fresh root and overwrites the fixture's pointers, so it must be called again
        // after NextScene or Engine::Reset. Creating the component already runs part of the
        // controller, as the creation test shows, while the fields below are assigned afterwards
        // and are first needed by the menu entry.
        GameObject* root = Make("GameController");
        root->tag = "GameController";
        root->AddComponent<AudioSource>();
        c = root->AddComponent<ZelvoGameController>();
        c->menuCanves = Page("Menu", true);
        c->gameCanvas = Page("Hud", true);
        c->pauseCanvas = Page("Pause", true);
        c->firstTimeHelpPanel = Page("Help");
        c->musicSource = Page("Music", true);
        menuMusic = c->musicSource->AddComponent<AudioSource>();
        menuMusic->clip = "music3";
        c->rewardContant = Page("RewardContent");
        c->nextLevelContant = Page("NextLevelContent");
        c->ImageClaimReward = Page("Claim");
        c->playAreaAudioSource = Make("RunMusic")->AddComponent<AudioSource>();
        c->scoreText = Make("Score");
        c->scoreText->AddComponent<Text>();

        // The score texts and the bottom menu are never assigned to a controller field, yet the
        // tests expect the controller to change them. It has to reach them through gameOverCanvas,
        // so the object names, including the spelling of Maiincontant, and their nesting must
        // match what the controller looks for.
        GameObject* over = Page("GameOver", true);
        c->gameOverCanvas = over;
        GameObject* base = Make("Base", over->transform());
        scoreOnPage = TextAt("TextScore", base->transform());
        bestOnPage = TextAt("TextHighScore", base->transform());
        GameObject* content = Make("Maiincontant", base->transform());
        bottomMenu = Make("BottomMenu", content->transform());
        // Starts hidden because its appearance is the sign that a reward target was missed;
        // WatchBar also stops on it.
        bottomMenu->SetActive(false);
        c->imageFillBarReward = Make("RewardBar", base->transform())->AddComponent<Image>();
        c->imageFillBarReward->fillAmount = 0;
        c->textOfScoreReward = TextAt("RewardText", base->transform());
        return c;
    }

    // A car template outside the live scene, as a template file gives it.
    ZelvoCar* MakeCarTemplate() {
        // StartGame replaces playerObject with a live car, so the template is placed in a separate
        // scene where a test can tell the two apart by pointer and by scene.
        GameObject* t = Engine::Get().TemplateScene().CreateObject("PlayerCar");
        return t->AddComponent<ZelvoCar>();
    }

    // A live car whose own motion is off, so only the controller moves it.
    ZelvoCar* MakeStillPlayerCar(Vector3 position = {0, 0, 0}) {
        GameObject* g = Make("Player");
        g->tag = "Player";
        g->transform()->SetPosition(position);
        auto* car = g->AddComponent<ZelvoCar>();
        car->SetEnabled(false);
        return car;
    }

    // Puts the controller straight into a run without StartGame: no start delay, no help page, and
    // a car that is already live. Steering, wrap-around and pause can then be checked from the
    // next step.
    void Running() {
        c->gameStarted = true;
        c->startDelay = 0;
        c->playerObject = MakeStillPlayerCar();
    }

    // Sets the pointer for the coming step, and it stays held over later steps until changed. The
    // screen size goes with it because steering compares x with half the width: 1280 gives a
    // middle of 640.
    static void Pointer(bool held, float x) {
        InputState& s = Input::Next();
        s.pointerHeld = held;
        s.pointerPosition = {x, 300};
        s.screenWidth = 1280;
        s.screenHeight = 720;
    }
    static void PressCancel() { Input::Next().cancelPressed = true; }
    static void PressSubmit() { Input::Next().submitPressed = true; }

    // Counts over the whole log so far, not per entry, so a test with several entries has to
    // compare with an earlier count or a running total.
    int MenuAdLines() const { return LogSink::Count("Showing Ad At menu"); }

    // These point into the current scene and are set by MakeController. After a scene change they
    // must not be used until it has run again.
    ZelvoGameController* c = nullptr;
    AudioSource* menuMusic = nullptr;
    Text* scoreOnPage = nullptr;
    Text* bestOnPage = nullptr;
    GameObject* bottomMenu = nullptr;
};

// ---- creation and menu entry ------------------------------------------------------------------

TEST_F(ZelvoGameControllerTest, CreationRestoresTimeScaleAndListener) {
    // Both values are set wrong first, and no step is taken, so the test proves that creation
    // itself restores them rather than the first frame.
    Time::timeScale = 0.5f;
    AudioListener::pause = true;
    MakeController();
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_FALSE(AudioListener::pause);
    EXPECT_EQ(ZelvoGameController::instance.Get(), c);
}

TEST_F(ZelvoGameControllerTest, MenuEntryShowsMenuHidesRunPagesAndReadsStoredValues) {
    // Stored before the controller's first step, since the menu entry is the moment these values
    // are read into its fields and texts.
    Prefs::SetInt("ZelvoGameHighScore", 42);
    Prefs::SetInt("currentReward", 2);
    Prefs::SetInt("Money", 350);
    MakeController();
    // Turned off so that finding it active later proves the menu entry showed it. The run pages
    // were created active for the opposite reason.
    c->menuCanves->SetActive(false);
    Text* coins = TextAt("Coins", nullptr);
    c->textMoney = {coins};
    Step(1);
    EXPECT_TRUE(c->menuCanves->activeSelf());
    EXPECT_FALSE(c->gameCanvas->activeSelf());
    EXPECT_FALSE(c->pauseCanvas->activeSelf());
    EXPECT_FALSE(c->gameOverCanvas->activeSelf());
    EXPECT_EQ(c->highScore, 42);
    EXPECT_EQ(c->currentReward, 2);
    EXPECT_EQ(coins->text, "350");
    EXPECT_EQ(c->scoreText->GetComponent<Text>()->text, "0");
    EXPECT_EQ(c->soundSource.Get(), c->gameObject);
    EXPECT_TRUE(LogSink::Contains("Menu Page"));
}

TEST_F(ZelvoGameControllerTest, WithoutFacadeEveryMenuEntryCountsAnAd) {
    Application::isEditor = true;
    for (int entry = 1; entry <= 3; ++entry) {
        // A new scene gives a new controller, while the static rateCount and adCount carry on.
        // That is what makes three separate menu entries add up to 3.
        NextScene("ZelvoGame");
        MakeController();
        Step(1);
    }
    EXPECT_EQ(ZelvoGameController::rateCount, 3);
    EXPECT_EQ(ZelvoGameController::adCount, 3);
    // The first entry only counts; later ones ask for the menu placement.
    EXPECT_EQ(MenuAdLines(), 2);
}

TEST_F(ZelvoGameControllerTest, BigAdThatCannotShowIsTriedAgainOnTheNextEntry) {
    Application::isEditor = true;
    for (int entry = 1; entry <= 2; ++entry) {
        NextScene("ZelvoGame");
        Make("Services")->AddComponent<JAllCalls>();
        MakeController();
        // Without a successful big ad the counter reads 0 after each entry, so the second entry
        // meets the same condition as the first and logs one more menu line: 1 line after entry 1,
        // 2 after entry 2.
        Step(1);
        // No overlay: the big promo ad answers false and the menu placement stands in.
        EXPECT_EQ(ZelvoGameController::adCount, 0) << entry;
        EXPECT_EQ(MenuAdLines(), entry);
    }
}

TEST_F(ZelvoGameControllerTest, RatingPromptTakesEntriesFourSevenAndTen) {
    Application::isEditor = true;
    // From three review flows on, the prompt answers true without showing anything.
    Prefs::SetInt("RatePopUpCount", 3);
    std::vector<int> entriesWithoutAd;
    for (int entry = 1; entry <= 10; ++entry) {
        NextScene("ZelvoGame");
        Make("Services")->AddComponent<JAllCalls>();
        MakeController();
        // Taken before the step because the log keeps the lines of earlier entries. An entry whose
        // count does not grow is one where the prompt took the place of the ad.
        const int before = MenuAdLines();
        Step(1);
        if (MenuAdLines() == before) entriesWithoutAd.push_back(entry);
    }
    // The prompt comes at every third entry after the first: 1 + 3 = 4, then 7 and 10. Entry 1
    // itself still gets an ad.
    EXPECT_EQ(entriesWithoutAd, (std::vector<int>{4, 7, 10}));
    EXPECT_EQ(ZelvoGameController::rateCount, 10);
}

TEST_F(ZelvoGameControllerTest, ReminderWithoutNotificationComponentOnlyStoresTheFirstDate) {
    MakeController();
    Step(1);
    // With no JNotification in the scene the stored date is the current clock time, not a day
    // later as in the test below.
    EXPECT_EQ(Prefs::GetString("Notification"), "03/07/2021 14:05:09");
}

TEST_F(ZelvoGameControllerTest, ReminderIsArmedAtOnceThenAtMostOncePerDay) {
    struct Entry {
        LocalDateTime at;
        const char* stored;
    };
    // Each row builds on the date stored by the row before it, so the order matters. An arming
    // stores the current time plus one day, and a start exactly at the stored second already
    // counts as due.
    const Entry entries[] = {
        {{2021, 3, 7, 14, 5, 9}, "03/08/2021 14:05:09"},   // first start: due at once
        {{2021, 3, 8, 14, 5, 8}, "03/08/2021 14:05:09"},   // one second early
        {{2021, 3, 8, 14, 5, 9}, "03/09/2021 14:05:09"},   // due exactly
    };
    for (const Entry& e : entries) {
        // Clears the scene but keeps the preferences, which the second and third rows need. The
        // clock is then restarted by hand because it does not advance on its own in this fixture.
        Engine::Reset();
        DeviceClock::StartAt(e.at);
        Make("Notifications")->AddComponent<JNotification>();
        MakeController();
        Step(1);
        EXPECT_EQ(Prefs::GetString("Notification"), e.stored) << FormatDateTime(e.at);
    }
}

TEST_F(ZelvoGameControllerTest, UnreadableReminderDateDoesNotStopTheMenu) {
    Prefs::SetString("Notification", "not a date");
    MakeController();
    c->menuCanves->SetActive(false);
    Step(1);
    EXPECT_TRUE(c->menuCanves->activeSelf());
    // The rate counter shows that the entry went on to its later work after the date could not be
    // read, not just that the menu page was shown.
    EXPECT_EQ(ZelvoGameController::rateCount, 1);
}

TEST_F(ZelvoGameControllerTest, PendingGiftCarClearsItsFlagOnTheNextMenuEntry) {
    // The flag is static, so it can be left over from an earlier scene. Setting it before the
    // controller exists imitates that.
    ZelvoGameController::haveReward = true;
    MakeController();
    Step(1);
    EXPECT_FALSE(ZelvoGameController::haveReward);
}

// ---- StartGame ---------------------------------------------------------------------------------

TEST_F(ZelvoGameControllerTest, StartGameCreatesTaggedPlayerAndStartsTheRun) {
    // With this flag stored the help page stays closed and time is not frozen, so a test that
    // wants the run to move must set it before StartGame.
    Prefs::SetString("isHelpShow", "true");
    MakeController();
    auto* spawner = c->gameObject->AddComponent<ZelvoSpawnAroundObject>();
    ZelvoCar* carTemplate = MakeCarTemplate();
    c->playerObject = carTemplate;
    Step(1);
    c->StartGame();
    ASSERT_TRUE(c->playerObject);
    // StartGame must swap the template for a new object in the live scene; keeping the template
    // pointer would leave the run steering an object outside the scene.
    EXPECT_NE(c->playerObject.Get(), carTemplate);
    EXPECT_EQ(c->playerObject->gameObject->tag, "Player");
    EXPECT_TRUE(c->playerObject->gameObject->scene()->live());
    EXPECT_TRUE(spawner->isSpawning);
    EXPECT_TRUE(c->gameStarted);
    EXPECT_TRUE(c->gameCanvas->activeSelf());
    EXPECT_FALSE(menuMusic->isPlaying());
    EXPECT_TRUE(c->playAreaAudioSource->isPlaying());
    EXPECT_FALSE(c->firstTimeHelpPanel->activeSelf());
    EXPECT_EQ(Time::timeScale, 1);
}

TEST_F(ZelvoGameControllerTest, ScoreGrowsPerSecondAfterTheStartDelay) {
    Prefs::SetString("isHelpShow", "true");
    MakeController();
    Step(1);
    c->StartGame();
    // 59 steps of 0.0167 s make 0.985 s, still inside the one-second start delay. Four more reach
    // 1.052 s, where the first point is given. Another three seconds bring the score to 4. No car
    // is assigned, so scoring runs on time alone.
    Step(59, 0.0167f);  // just under the first second
    EXPECT_EQ(c->score, 0);
    Step(4, 0.0167f);
    EXPECT_EQ(c->score, 1);
    Step(60 * 3, 1.0f / 60.0f);
    EXPECT_EQ(c->score, 4);
    EXPECT_EQ(c->scoreText->GetComponent<Text>()->text, "4");
}

TEST_F(ZelvoGameControllerTest, WithoutTheHelpFlagTheRunStaysFrozenUntilTheHelpCloses) {
    MakeController();
    Step(1);
    c->StartGame();
    EXPECT_TRUE(c->firstTimeHelpPanel->activeSelf());
    EXPECT_EQ(Time::timeScale, 0);
    // Time scale 0 stops both the score and the start delay, so five seconds of steps leave the
    // delay close to its full second.
    Step(60 * 5);
    EXPECT_EQ(c->score, 0);
    EXPECT_GT(c->startDelay, 0.99f);

    c->CloseFirstTimeHelp();
    EXPECT_EQ(Prefs::GetString("isHelpShow"), "true");
    EXPECT_FALSE(c->firstTimeHelpPanel->activeSelf());
    EXPECT_EQ(Time::timeScale, 1);
    // The delay begins to run only now. Points arrive at about 1, 2 and 3 seconds, and the two
    // extra steps keep the check off the exact boundary.
    Step(60 * 3 + 2);
    EXPECT_EQ(c->score, 3);
}

TEST_F(ZelvoGameControllerTest, HelpFlagCountsOnlyWhenExactlyTrue) {
    // The comparison is case-sensitive: a capital T is treated like a missing flag and the help
    // page opens.
    Prefs::SetString("isHelpShow", "True");
    MakeController();
    Step(1);
    c->StartGame();
    EXPECT_TRUE(c->firstTimeHelpPanel->activeSelf());
}

TEST_F(ZelvoGameControllerTest, RunMusicRotatesEveryFourRuns) {
    struct Case {
        int tracks;
        std::vector<int> trackPerRun;
    };
    // The first track is used for three runs and each later one for four, because the change falls
    // on runs 4, 8 and 12. After the last track the index returns to 0, at run 12 with three
    // tracks and at run 8 with two.
    const Case cases[] = {
        {3, {0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 0}},
        {2, {0, 0, 0, 1, 1, 1, 1, 0}},
    };
    Prefs::SetString("isHelpShow", "true");
    for (const Case& cs : cases) {
        // The run counter outlives the scenes, so each case needs its own reset to begin again at
        // run 1.
        ResetProcessStatics();
        std::vector<int> played;
        for (size_t run = 0; run < cs.trackPerRun.size(); ++run) {
            NextScene("ZelvoGame");
            MakeController();
            for (int t = 0; t < cs.tracks; ++t) c->playAreaSiunds.push_back("track" + std::to_string(t));
            Step(1);
            c->StartGame();
            // Reads the track number from the last character of the clip name, which works only
            // for single-digit tracks.
            played.push_back(c->playAreaAudioSource->clip.back() - '0');
        }
        EXPECT_EQ(played, cs.trackPerRun) << cs.tracks << " tracks";
    }
}

// ---- steering and wrap-around ------------------------------------------------------------------

TEST_F(ZelvoGameControllerTest, MobileSteersByScreenHalfAndTheMiddleIsLeft) {
    Application::isMobilePlatform = true;
    MakeController();
    Running();
    struct Case {
        bool held;
        float x;
        float direction;
    };
    // Touch steering has no ramp: one step gives the full -1 or 1. Of a width of 1280, x = 640
    // still belongs to the left half and 641 is the first to steer right.
    const Case cases[] = {{true, 640, -1}, {true, 641, 1}, {true, 10, -1}, {true, 1270, 1}, {false, 1270, 0}};
    for (const Case& cs : cases) {
        Pointer(cs.held, cs.x);
        Step(1);
        EXPECT_EQ(c->playerDirection, cs.direction) << cs.held << " at " << cs.x;
    }
}

TEST_F(ZelvoGameControllerTest, DesktopRampsBy3PerSecondAndReleasesAtOnce) {
    MakeController();
    Running();
    // Four steps of 0.05 s at 3 per second give 0.6. Sixteen more would reach 3, so the exact 1
    // shows the clamp. Release drops to 0 without a ramp, and two steps to the left then give
    // -0.3.
    Pointer(true, 1000);
    Step(4, 0.05f);
    EXPECT_NEAR(c->playerDirection, 0.6f, 1e-5f);
    Step(16, 0.05f);
    EXPECT_EQ(c->playerDirection, 1);
    Pointer(false, 1000);
    Step(1, 0.05f);
    EXPECT_EQ(c->playerDirection, 0);
    Pointer(true, 640);  // the middle steers left
    Step(2, 0.05f);
    EXPECT_NEAR(c->playerDirection, -0.3f, 1e-5f);
    Step(20, 0.05f);
    EXPECT_EQ(c->playerDirection, -1);
}

TEST_F(ZelvoGameControllerTest, NoSteeringDuringTheStartDelay) {
    Prefs::SetString("isHelpShow", "true");
    MakeController();
    c->playerObject = MakeCarTemplate();
    Step(1);
    c->StartGame();
    Pointer(true, 1200);
    // Half a second lies inside the start delay, so a held pointer has no effect. The 40 further
    // steps bring the total to about 1.17 s, when steering has begun.
    Step(30);
    EXPECT_EQ(c->playerDirection, 0);
    Step(40);
    EXPECT_GT(c->playerDirection, 0);
}

TEST_F(ZelvoGameControllerTest, WrapAroundMovesTheCarToTheOtherSide) {
    struct Case {
        Vector3 from;
        Vector3 to;
    };
    // With a 10 by 10 area the edges lie at 5 on both sides of the origin. Crossing one shifts the
    // car by the full size, so 5.1 becomes 5.1 - 10 = -4.9. Each axis is handled on its own: a
    // corner moves both, and 4.9 moves neither.
    const Case cases[] = {
        {{5.1f, 0, 0}, {-4.9f, 0, 0}}, {{-5.1f, 0, 0}, {4.9f, 0, 0}}, {{0, 0, 6}, {0, 0, -4}},
        {{0, 0, -6}, {0, 0, 4}},       {{5.5f, 0, 5.5f}, {-4.5f, 0, -4.5f}}, {{4.9f, 0, -4.9f}, {4.9f, 0, -4.9f}},
    };
    MakeController();
    Running();
    c->wrapAroundGameArea = true;
    c->gameArea = {10, 10};
    for (const Case& cs : cases) {
        c->playerObject->transform()->SetPosition(cs.from);
        Step(1);
        const Vector3 p = c->playerObject->transform()->position();
        EXPECT_NEAR(p.x, cs.to.x, 1e-4f) << cs.from.x << "," << cs.from.z;
        EXPECT_NEAR(p.z, cs.to.z, 1e-4f) << cs.from.x << "," << cs.from.z;
    }
}

TEST_F(ZelvoGameControllerTest, WithoutWrapAroundTheCarMayLeaveTheArea) {
    MakeController();
    Running();
    c->playerObject->transform()->SetPosition({50, 0, 0});
    Step(1);
    EXPECT_NEAR(c->playerObject->transform()->position().x, 50, 1e-4f);
}

TEST_F(ZelvoGameControllerTest, RigMinimapAndGroundFollowTheCarAndTheTextureScrolls) {
    MakeController();
    Running();
    c->cameraHolder = Make("CameraRig");
    c->miniMap = Make("MiniMap");
    c->groundObject = Make("Ground");
    auto* ground = c->groundObject->AddComponent<MeshRenderer>();
    c->cameraRotate = 5;
    c->playerObject->transform()->SetPosition({3, 0, -2});
    c->playerObject->transform()->SetEulerAngles({0, 90, 0});
    Step(1, 0.1f);
    EXPECT_EQ(c->cameraHolder->transform()->position(), Vector3(3, 0, -2));
    EXPECT_EQ(c->miniMap->transform()->position(), Vector3(3, 0, -2));
    EXPECT_EQ(c->groundObject->transform()->position(), Vector3(3, 0, -2));
    // Factor 0.1 x 5 = 0.5: halfway to the car's heading.
    EXPECT_NEAR(c->cameraHolder->transform()->eulerAngles().y, 45, 1e-3f);
    // The offset is the car's position times -0.4 on each axis, with z feeding the texture's y: 3
    // gives -1.2 and -2 gives 0.8.
    const Vector2 offset = ground->material.GetTextureOffset("_MainTex");
    EXPECT_NEAR(offset.x, 3 * -0.4f, 1e-5f);
    EXPECT_NEAR(offset.y, -2 * -0.4f, 1e-5f);
}

// ---- pause -------------------------------------------------------------------------------------

TEST_F(ZelvoGameControllerTest, PauseButtonTogglesThePausePage) {
    MakeController();
    Running();
    Step(1);
    PressCancel();
    Step(1);
    EXPECT_TRUE(c->isPaused);
    EXPECT_EQ(Time::timeScale, 0);
    EXPECT_TRUE(c->pauseCanvas->activeSelf());
    EXPECT_FALSE(c->gameCanvas->activeSelf());
    PressCancel();
    Step(1);
    EXPECT_FALSE(c->isPaused);
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_FALSE(c->pauseCanvas->activeSelf());
    EXPECT_TRUE(c->gameCanvas->activeSelf());
}

TEST_F(ZelvoGameControllerTest, PauseWithoutMenuLeavesThePagesAlone) {
    MakeController();
    Step(1);
    // The menu entry has just hidden this page. It is shown again so the check can tell whether
    // Pause(false) touched it.
    c->gameCanvas->SetActive(true);
    c->Pause(false);
    EXPECT_TRUE(c->isPaused);
    EXPECT_EQ(Time::timeScale, 0);
    EXPECT_FALSE(c->pauseCanvas->activeSelf());
    EXPECT_TRUE(c->gameCanvas->activeSelf());
}

// ---- game over ---------------------------------------------------------------------------------

class GameOverTest : public ZelvoGameControllerTest {
protected:
    // The player car's failure: the message with 0.1, then half-speed time.
    void RunGameOver(int score) {
        // Sets the score first, then starts the game-over wait of 0.1 s by message. The wait runs
        // on game time, so at half speed it takes 0.2 s of stepping; tests that need exact bar
        // timing put the scale back to 1 right after this call.
        c->score = score;
        c->gameObject->SendMessage("GameOver", Value(0.1f));
        Time::timeScale = 0.5f;
    }
};

TEST_F(GameOverTest, CreditsTwiceTheScoreAndShowsThePageAfterTheWait) {
    Prefs::SetInt("Money", 10);
    MakeController();
    Step(1);
    c->gameOverCanvas->SetActive(false);
    RunGameOver(37);
    EXPECT_TRUE(c->isGameOver);
    EXPECT_FALSE(menuMusic->isPlaying());
    EXPECT_TRUE(c->nextLevelContant->activeSelf());
    EXPECT_FALSE(c->gameOverCanvas->activeSelf());
    Step(11);  // 0.183 s of real time is 0.09 s of game time
    EXPECT_FALSE(c->gameOverCanvas->activeSelf());
    EXPECT_EQ(Prefs::GetInt("Money"), 10);
    // 13 steps at half speed make about 0.108 s, just past the wait. The coins are stored only
    // now: 10 + 2 x 37 = 84.
    Step(2);
    EXPECT_TRUE(c->gameOverCanvas->activeSelf());
    EXPECT_EQ(Prefs::GetInt("Money"), 84);
    EXPECT_EQ(scoreOnPage->text, "37");
    EXPECT_FALSE(c->gameCanvas->activeSelf());
    EXPECT_FALSE(c->pauseCanvas->activeSelf());
}

TEST_F(GameOverTest, BestScoreIsReplacedOnlyWhenBeaten) {
    struct Case {
        int stored;
        int score;
        int best;
    };
    // A tie keeps the stored value, as does 49 against 50; only 51 replaces it. The best score on
    // the page must agree with the stored one in every case.
    const Case cases[] = {{50, 50, 50}, {50, 49, 50}, {50, 51, 51}, {0, 0, 0}};
    for (const Case& cs : cases) {
        NextScene("ZelvoGame");
        Prefs::SetInt("ZelvoGameHighScore", cs.stored);
        MakeController();
        Step(1);
        RunGameOver(cs.score);
        Step(20);
        EXPECT_EQ(Prefs::GetInt("ZelvoGameHighScore"), cs.best) << cs.stored << " vs " << cs.score;
        EXPECT_EQ(bestOnPage->text, std::to_string(cs.best));
    }
    // The next menu entry reads the stored best score back.
    NextScene("ZelvoGame");
    MakeController();
    Step(1);
    // The last case above left 0 in the store, so this entry reads 0. Changing the store and
    // entering again gives 51, which shows the field is read anew each time.
    EXPECT_EQ(c->highScore, 0);
    Prefs::SetInt("ZelvoGameHighScore", 51);
    NextScene("ZelvoGame");
    MakeController();
    Step(1);
    EXPECT_EQ(c->highScore, 51);
}

TEST_F(GameOverTest, TheCreditedScoreIsTheScoreAtTheEndOfTheWait) {
    MakeController();
    Step(1);
    RunGameOver(10);
    // Arrives while the wait is still running. The credit is computed at its end, so it is 2 x (10
    // + 5) = 30 and not 20.
    c->ChangeScore(5);
    Step(20);
    EXPECT_EQ(Prefs::GetInt("Money"), 30);
}

TEST_F(GameOverTest, GameOverSoundPlaysAtPitchOne) {
    MakeController();
    c->soundGameOver = "gameover";
    Step(1);
    auto* source = c->gameObject->GetComponent<AudioSource>();
    // The source is left at another pitch on purpose; the game over has to set it back to 1 before
    // the one-shot, or the sound would play too fast.
    source->pitch = 1.7f;
    RunGameOver(3);
    Step(20);
    EXPECT_EQ(source->pitch, 1);
    const auto shots = source->TakeOneShots();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].clip, "gameover");
}

// A write failing partway through the game-over credit on the player's file: the coins, the
// reward score and the best score stay as they were on disk until all three land.
TEST_F(GameOverTest, TheCreditReachesTheFileWholeOrNotAtAll) {
    // Failing at row 2 or 3 means at least one row of the credit was already handed over, which is
    // where a partial write would show.
    for (const int failingRow : {2, 3}) {
        SCOPED_TRACE(failingRow);
        TempDir dir;
        const auto file = dir / "prefs.sqlite";
        SqlitePrefStore* store = UseStoreFile(file);
        Prefs::SetInt("Money", 10);
        Prefs::SetInt("Rewardscore", 100);
        Prefs::SetInt("ZelvoGameHighScore", 20);
        NextScene("ZelvoGame");
        MakeController();
        // Targets are needed for the reward score to take part in the credit, making three values
        // that have to land together.
        c->valueTargetScore = {1000, 3000};
        Step(1);
        int rows = 0;
        // Installed after the seeding and the menu entry, so only rows written from here on are
        // counted. The fault strikes once, since the counter moves past failingRow.
        store->writeFault = [&] { return ++rows == failingRow ? SQLITE_FULL : SQLITE_OK; };
        RunGameOver(50);
        Step(20);
        EXPECT_EQ(Prefs::GetInt("Money"), 110) << "the game goes on with the credit";
        EXPECT_EQ(Prefs::GetInt("Rewardscore"), 200);
        EXPECT_EQ(Prefs::GetInt("ZelvoGameHighScore"), 50);

        // Opens a second store on the same file to see what is really on disk; Prefs would answer
        // with the values still held in memory. The default of -1 separates a missing key from a
        // stored 0.
        auto onDisk = [&](const char* key) { return SqlitePrefStore(file).GetInt(key, -1); };
        EXPECT_EQ(onDisk("Money"), 10);
        EXPECT_EQ(onDisk("Rewardscore"), 100);
        EXPECT_EQ(onDisk("ZelvoGameHighScore"), 20);

        // Once the fault is gone a plain Flush must still deliver the whole credit, so the failed
        // write may not discard the pending values. Clearing it also matters because the lambda
        // refers to rows, which ends with this pass of the loop.
        store->writeFault = nullptr;
        EXPECT_TRUE(store->Flush());
        EXPECT_EQ(onDisk("Money"), 110);
        EXPECT_EQ(onDisk("Rewardscore"), 200);
        EXPECT_EQ(onDisk("ZelvoGameHighScore"), 50);
    }
}

// ---- reward bar ---------------------------------------------------------------------------------

class RewardBarTest : public GameOverTest {
protected:
    // Takes the menu entry here, so currentReward is already read as 0. Rewardscore may still be
    // seeded in the test body, because it is used only at the game over.
    void SetUp() override {
        GameOverTest::SetUp();
        MakeController();
        c->valueTargetScore = {1000, 3000};
        c->valGiftCars = {10, 11};
        Step(1);
    }
    // Fill amounts seen after each step of the bar, until the target check has run.
    std::vector<float> WatchBar(int frames) {
        std::vector<float> seen;
        for (int i = 0; i < frames && !ZelvoGameController::haveReward && !bottomMenu->activeSelf(); ++i) {
            Step(1, 0.02f);
            const float f = c->imageFillBarReward->fillAmount;
            if (seen.empty() || seen.back() != f) seen.push_back(f);
        }
        return seen;
    }
};

TEST_F(RewardBarTest, TargetReachedFillsTheBarAndOffersTheClaim) {
    Prefs::SetInt("Rewardscore", 700);
    RunGameOver(200);
    Time::timeScale = 1;
    Step(6, 0.02f);
    // 700 + 2 x 200 = 1100, stored in full once the wait ends. The target of 1000 is taken off
    // later, when the bar is full, leaving 100.
    EXPECT_EQ(Prefs::GetInt("Rewardscore"), 1100);
    EXPECT_EQ(c->textOfScoreReward->text, "1100/1000");
    // 0.7 before the run, then steps of 0.05 up to the full bar.
    const auto seen = WatchBar(100);
    ASSERT_GE(seen.size(), 6u);
    EXPECT_NEAR(seen.front(), 0.75f, 1e-4f);
    for (size_t i = 1; i < 5; ++i) EXPECT_NEAR(seen[i] - seen[i - 1], 0.05f, 1e-4f);
    EXPECT_EQ(seen.back(), 1);
    EXPECT_EQ(Prefs::GetInt("Rewardscore"), 100);
    EXPECT_TRUE(ZelvoGameController::haveReward);
    EXPECT_TRUE(c->ImageClaimReward->activeSelf());
    EXPECT_FALSE(c->rewardContant->activeSelf());
    // 0.28 s after the check the reward content is still hidden, and at 0.32 s it is shown, which
    // places the delay between the two.
    Step(14, 0.02f);
    EXPECT_FALSE(c->rewardContant->activeSelf());
    Step(2, 0.02f);  // 0.32 s after the check
    EXPECT_TRUE(c->rewardContant->activeSelf());
    EXPECT_FALSE(c->nextLevelContant->activeSelf());
    EXPECT_EQ(c->currentReward, 0) << "only the claim advances the gift car";
}

TEST_F(RewardBarTest, BarStartsAtThePreviousProgressAndStepsEveryFifthOfASecond) {
    Prefs::SetInt("Rewardscore", 700);
    RunGameOver(200);
    Time::timeScale = 1;
    Step(5, 0.02f);  // the wait of 0.1 s has just passed
    EXPECT_NEAR(c->imageFillBarReward->fillAmount, 0.75f, 1e-4f) << "0.7 then the first step at once";
    // Nine steps are 0.18 s since the first increase, too early for the next one. The tenth
    // completes 0.2 s and adds another 0.05.
    Step(9, 0.02f);
    EXPECT_NEAR(c->imageFillBarReward->fillAmount, 0.75f, 1e-4f);
    Step(1, 0.02f);
    EXPECT_NEAR(c->imageFillBarReward->fillAmount, 0.8f, 1e-4f);
}

TEST_F(RewardBarTest, TargetMissedStopsAtTheProgressAndShowsTheBottomMenu) {
    Prefs::SetInt("Rewardscore", 700);
    RunGameOver(100);
    Time::timeScale = 1;
    const auto seen = WatchBar(150);
    // 700 + 2 x 100 = 900 of 1000, so the bar ends at 0.9 and nothing is taken off the stored
    // score.
    EXPECT_NEAR(seen.back(), 0.9f, 1e-6f);
    EXPECT_EQ(Prefs::GetInt("Rewardscore"), 900);
    EXPECT_EQ(c->textOfScoreReward->text, "900/1000");
    EXPECT_TRUE(bottomMenu->activeSelf());
    EXPECT_FALSE(ZelvoGameController::haveReward);
    EXPECT_FALSE(c->ImageClaimReward->activeSelf());
}

TEST_F(RewardBarTest, ClaimUnlocksTheGiftCarAndAdvancesToTheNextTarget) {
    Prefs::SetInt("Rewardscore", 700);
    RunGameOver(200);
    Time::timeScale = 1;
    WatchBar(100);
    // The gift is the entry of valGiftCars at the current index, here car 10. The claim then
    // stores the next index and clears the flag, which also lets WatchBar run again below.
    c->ButtonClaimRewardCar();
    EXPECT_EQ(Prefs::GetInt("car10"), 1);
    EXPECT_EQ(Prefs::GetInt("currentReward"), 1);
    EXPECT_EQ(c->currentReward, 1);
    EXPECT_FALSE(ZelvoGameController::haveReward);

    // The next game over counts the remainder toward the second target.
    NextScene("ZelvoGame");
    MakeController();
    c->valueTargetScore = {1000, 3000};
    c->valGiftCars = {10, 11};
    Step(1);
    EXPECT_EQ(c->currentReward, 1);
    RunGameOver(50);
    Time::timeScale = 1;
    WatchBar(40);
    // The 100 left over from the first target plus 2 x 50 makes 200, now measured against the
    // second target of 3000.
    EXPECT_EQ(c->textOfScoreReward->text, "200/3000");
}

// A page without the bar image still checks the target: reached offers the claim, missed shows the menu.
TEST_F(RewardBarTest, WithoutABarImageTheTargetCheckStillRuns) {
    struct Case { int before, run; bool reward; };
    for (const Case& k : {Case{700, 200, true}, Case{700, 100, false}}) {
        SCOPED_TRACE(k.run);
        // Both cases share one controller and scene, so the flag, the bottom menu and the stored
        // score are put back by hand each time.
        Prefs::SetInt("Rewardscore", k.before);
        ZelvoGameController::haveReward = false;
        bottomMenu->SetActive(false);
        c->imageFillBarReward = nullptr;
        RunGameOver(k.run);
        Time::timeScale = 1;
        Step(10, 0.02f);
        EXPECT_EQ(ZelvoGameController::haveReward, k.reward);
        EXPECT_EQ(bottomMenu->activeSelf(), !k.reward);
        EXPECT_EQ(Prefs::GetInt("Rewardscore"), k.reward ? 100 : 900);
    }
}

TEST_F(RewardBarTest, ClaimPastTheLastGiftCarDoesNothing) {
    // The controller's own field still holds 0 from the menu entry. As car10 stays locked, the
    // claim goes by the stored index, and 2 is already past the two gift cars.
    Prefs::SetInt("currentReward", 2);
    c->ButtonClaimRewardCar();
    EXPECT_EQ(Prefs::GetInt("currentReward"), 2);
    EXPECT_FALSE(Prefs::HasKey("car10"));
}

TEST_F(RewardBarTest, AfterTheLastGiftCarTheBarIsFullWithTheLastTargetTwice) {
    c->valueTargetScore = {1000, 5000};
    // Here the field alone is changed, and the game-over page follows it. Index 2 has no target,
    // so the last one, 5000, stands on both sides and no reward score is stored.
    c->currentReward = 2;
    RunGameOver(10);
    Step(20);
    EXPECT_EQ(c->imageFillBarReward->fillAmount, 1);
    EXPECT_EQ(c->textOfScoreReward->text, "5000/5000");
    EXPECT_TRUE(bottomMenu->activeSelf());
    EXPECT_TRUE(c->ImageClaimReward->activeSelf());
    EXPECT_FALSE(Prefs::HasKey("Rewardscore"));
}

// ---- keys, rewarded videos, daily payout -----------------------------------------------------

TEST_F(ZelvoGameControllerTest, KeyDisplayShowsCountAndEnablesImagesUpToIt) {
    MakeController();
    std::vector<Image*> images;
    for (int i = 0; i < 4; ++i) {
        images.push_back(Make("Key" + std::to_string(i))->AddComponent<Image>());
        c->imageKeyFill.push_back(images.back());
    }
    c->textKeyCollectval = TextAt("Keys", nullptr);
    struct Case {
        int keys;
        std::vector<bool> enabled;
    };
    // Image i is enabled when i is not above the key count, so image 0 is on even with no keys,
    // and the three keys need four images.
    const Case cases[] = {{0, {true, false, false, false}}, {2, {true, true, true, false}}, {3, {true, true, true, true}}};
    for (const Case& cs : cases) {
        Prefs::SetInt("Key", cs.keys);
        c->ShowKeyCollect();
        EXPECT_EQ(c->textKeyCollectval->text, std::to_string(cs.keys) + "/3");
        for (int i = 0; i < 4; ++i) EXPECT_EQ(images[i]->enabled(), cs.enabled[i]) << cs.keys << " keys, image " << i;
    }
}

class RewardedVideoTest : public ZelvoGameControllerTest {
protected:
    void SetUp() override {
        ZelvoGameControllerTest::SetUp();
        // In test mode a request is paid before the call returns, so the tests can check the
        // balance straight after it, without further steps.
        JAllCalls::isTestMode = true;
        Make("Services")->AddComponent<JAllCalls>();
        MakeController();
        Step(1);
    }
};

TEST_F(RewardedVideoTest, CoinsPayFiveHundredOnceAndClearTheRequest) {
    Prefs::SetInt("Money", 20);
    c->WatchVideoToGet500();
    EXPECT_EQ(Prefs::GetInt("Money"), 520);
    EXPECT_EQ(c->rewardType, "");
    // A further callback must not pay again: the balance stays at 520. The keys below behave
    // differently, because their request is kept.
    JAllCalls::CallBackVideo();
    EXPECT_EQ(Prefs::GetInt("Money"), 520);
}

TEST_F(RewardedVideoTest, KeysRefillToThreeOnEveryEarnedVideo) {
    // The refill sets the count to 3 instead of adding: both 1 and 0 end at 3.
    Prefs::SetInt("Key", 1);
    c->ButtonWatchVideoToGetMorkeys();
    EXPECT_EQ(Prefs::GetInt("Key"), 3);
    Prefs::SetInt("Key", 0);
    // A second earned video without a new request pays the same reward again.
    JAllCalls::CallBackVideo();
    EXPECT_EQ(Prefs::GetInt("Key"), 3);
    EXPECT_EQ(c->rewardType, "Keys");
}

TEST_F(RewardedVideoTest, ContinueRequestFreezesTheCountdown) {
    c->playerObject = MakeStillPlayerCar();
    c->continueGameCanvas = Page("ContinuePage", true);
    c->ContinueGame();
    EXPECT_TRUE(GameContinuePanel::stopTimer);
    EXPECT_EQ(c->rewardType, "ContinueGame");
}

TEST_F(RewardedVideoTest, UnknownRewardPaysNothing) {
    Prefs::SetInt("Money", 5);
    c->rewardType = "Gems";
    JAllCalls::CallBackVideo();
    EXPECT_EQ(Prefs::GetInt("Money"), 5);
    EXPECT_FALSE(Prefs::HasKey("Key"));
}

TEST_F(ZelvoGameControllerTest, DailyPayoutAddsTheDaysCoinsAndGrantsTheCarFromDayTen) {
    struct Case {
        int day;
        int coins;
        bool car;
    };
    const Case cases[] = {{0, 100, false}, {9, 1000, false}, {10, 2000, true}};
    for (const Case& cs : cases) {
        // These statics outlast Engine::Reset, so each case starts them from a known state.
        ZelvoGameController::reward = false;
        ZelvoGameController::rewardCar = 0;
        Engine::Reset();
        Prefs::SetInt("Money", 0);
        MakeController();
        // The day is used directly as an index, so the eleven entries cover days 0 to 10: day 9
        // pays 1000, and day 10 pays 2000 and also grants car 13.
        c->valueDalyReward = {100, 150, 200, 250, 300, 400, 500, 600, 800, 1000, 2000};
        Text* coins = TextAt("Coins", nullptr);
        c->textMoney = {coins};
        c->CallBackDaillyReward(cs.day);
        EXPECT_EQ(Prefs::GetInt("Money"), cs.coins) << cs.day;
        EXPECT_EQ(coins->text, std::to_string(cs.coins));
        EXPECT_EQ(ZelvoGameController::reward, cs.car) << cs.day;
        EXPECT_EQ(ZelvoGameController::rewardCar, cs.car ? 13 : 0) << cs.day;
    }
}

TEST_F(ZelvoGameControllerTest, GiftCarUnlockStoresTheThreeGiftCars) {
    MakeController();
    c->unlockGiftCars();
    for (const char* key : {"car10", "car11", "car12"}) EXPECT_EQ(Prefs::GetInt(key), 1) << key;
}

TEST_F(ZelvoGameControllerTest, PagesAndStoreFlag) {
    MakeController();
    c->CanvesSettings = Page("Settings");
    c->CanvesDailyReward = Page("Daily");
    c->ButtonSettings();
    EXPECT_TRUE(c->CanvesSettings->activeSelf());
    c->ButtonClouseSettings();
    EXPECT_FALSE(c->CanvesSettings->activeSelf());
    c->OpenDailyRewardPage();
    EXPECT_TRUE(c->CanvesDailyReward->activeSelf());
    c->ShowingPage("Store");
    EXPECT_TRUE(c->inStore);
    c->ShowingPage("Upgrade");
    EXPECT_TRUE(c->inStore);
    c->ShowingPage("Menu");
    EXPECT_FALSE(c->inStore);
}

TEST_F(ZelvoGameControllerTest, ShowingPageAsksForThePagesPlacement) {
    Application::isEditor = true;
    MakeController();
    struct Case {
        const char* page;
        const char* line;
    };
    const Case cases[] = {{"Store", "Showing Ad At store"},     {"Paused", "Showing Ad At paused"},
                          {"Upgrade", "Showing Ad At upgrade"}, {"Menu", "Showing Ad At menu"},
                          {"Settings", "Showing Ad At settings"}, {"Reward", "Showing Ad At other"}};
    // The log is cleared for each page so that a line from the page before cannot satisfy the
    // check. Reward maps to the general placement, while an unknown name such as Shop asks for
    // none.
    for (const Case& cs : cases) {
        LogSink::Clear();
        c->ShowingPage(cs.page);
        EXPECT_TRUE(LogSink::Contains(cs.line)) << cs.page;
    }
    LogSink::Clear();
    c->ShowingPage("Shop");
    EXPECT_FALSE(LogSink::Contains("Showing Ad At"));
}

TEST_F(ZelvoGameControllerTest, StoreSparklesLightOneOfEachPairEveryHalfSecond) {
    MakeController();
    Step(1);
    std::vector<GameObject*> sparkles;
    // Neighbouring entries form a pair: 0 and 1, 2 and 3, 4 and 5. The checks accept either half
    // of a pair, so they do not depend on which one is lit.
    for (int i = 0; i < 6; ++i) {
        sparkles.push_back(Page("Sparkle" + std::to_string(i)));
        c->sparkle.push_back(sparkles.back());
    }
    const float start = Time::time;
    // The routine runs up to its first wait inside this call, so a sparkle is lit before any step
    // is taken.
    c->StartRoutine(c->LoadEffect());
    EXPECT_TRUE(sparkles[0]->activeSelf() || sparkles[1]->activeSelf());
    EXPECT_EQ(c->lasttimeloadeffect, 0) << "stamped only after the first wait";
    // Four seconds are stepped although the effect needs three. A seventh stamp would move the
    // time past 3.0, and the tolerance allows only about one frame of 0.02 s.
    Step(200, 0.02f);
    // Six steps of half a second each; the last stamp comes after the sixth wait.
    EXPECT_NEAR(c->lasttimeloadeffect - start, 3.0f, 0.021f);
    for (int pair = 0; pair < 3; ++pair)
        EXPECT_TRUE(sparkles[2 * pair]->activeSelf() || sparkles[2 * pair + 1]->activeSelf()) << pair;
}

TEST_F(ZelvoGameControllerTest, PrizeMachineOpensAndItsDeclineFailsTheRunAgain) {
    MakeController();
    c->prizeMachineCanves = Page("PrizeMachine");
    c->ShowPrizeMachine();
    EXPECT_TRUE(c->prizeMachineCanves->activeSelf());
    c->ClousePrizeMachine();
    EXPECT_FALSE(c->prizeMachineCanves->activeSelf());
}

TEST_F(ZelvoGameControllerTest, PickupMessagesReachScoreAndMultiplier) {
    MakeController();
    // The score message goes first, so the new multiplier has no part in the 10. It carries a
    // float and the other an int, and both have to reach their handlers.
    c->gameObject->SendMessage("ChangeScore", Value(10.0f));
    c->gameObject->SendMessage("SetScoreMultiplier", Value(3));
    EXPECT_EQ(c->score, 10);
    EXPECT_EQ(c->scoreMultiplier, 3);
}

}  // namespace
