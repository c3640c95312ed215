/*
 * Checks the continue page: its bar drains over five seconds of scaled time, and running out or
 * closing fails the run, while asking to continue stops the drain. SetUp wires an inactive page,
 * bar and panel to an idle controller; the tests activate the page, step frames and look at the
 * bar, the static stopTimer and the prize machine page. The last test does the same through the
 * loaded page template and its buttons.
 */
#include <gtest/gtest.h>

#include <memory>

#include "../platform/EngineTestSupport.h"
#include "economy/PrefKeys.h"
#include "game/GameContinuePanel.h"
#include "game/ZelvoCar.h"
#include "game/ZelvoGameController.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"
#include "platform/SceneBuilder.h"
#include "platform/Text.h"
#include "platform/Time.h"
#include "GameTestSupport.h"

namespace {

// The continue page over an idle controller whose player car holds 3 keys, so that a
// failed run opens the prize machine page, which the tests can see.
class GameContinuePanelTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Prefs::Use(std::make_unique<MemoryPrefStore>());
        Prefs::SetInt(PrefKeys::Key, 3);
        GameContinuePanel::stopTimer = false;
        controller = MakeIdleController();
        prizeMachine = Make("PrizeMachine");
        prizeMachine->SetActive(false);
        controller->prizeMachineCanves = prizeMachine;
        GameObject* car = Make("Player");
        car->tag = "Player";
        controller->playerObject = car->AddComponent<ZelvoCar>();

        page = Make("ContinuePage");
        // Inactive before the panel is added, so that the panel is first enabled when a test shows
        // the page.
        page->SetActive(false);
        bar = Make("Fill", page->transform())->AddComponent<Image>();
        bar->type = ImageType::Filled;
        // Neither full nor empty, so a bar read as 1 after showing proves that the page refilled
        // it.
        bar->fillAmount = 0.3f;
        panel = page->AddComponent<GameContinuePanel>();
        panel->fillBar = bar;
        controller->continueGameCanvas = page;
    }

    void Show() {
        page->SetActive(true);
        Step(1, 0.02f);  // the page's first fixed step
    }

    ZelvoGameController* controller = nullptr;
    GameObject* prizeMachine = nullptr;
    GameObject* page = nullptr;
    Image* bar = nullptr;
    GameContinuePanel* panel = nullptr;
};

TEST_F(GameContinuePanelTest, CountdownDrainsOnFixedStepsAndFailsTheRunAfterFiveSeconds) {
    // Stands for a flag left over from an earlier continue; showing the page has to clear it or
    // the bar would stay frozen.
    GameContinuePanel::stopTimer = true;
    page->SetActive(true);
    EXPECT_FALSE(GameContinuePanel::stopTimer);
    EXPECT_FLOAT_EQ(bar->fillAmount, 1);

    // Frame length does not matter, only the fixed steps of scaled time: 2.5 s in 50 ms frames.
    Step(50, 0.05f);
    EXPECT_NEAR(bar->fillAmount, 0.5f, 1e-4);
    EXPECT_TRUE(page->activeSelf());

    // 2.5 s are gone; 123 steps more make 4.96 s, just short of the end, and the two after that
    // reach 5 s.
    Step(123, 0.02f);
    EXPECT_TRUE(page->activeSelf());
    EXPECT_FALSE(prizeMachine->activeSelf());
    Step(2, 0.02f);
    EXPECT_FALSE(page->activeSelf());
    EXPECT_EQ(bar->fillAmount, 0);
    EXPECT_TRUE(prizeMachine->activeSelf());
}

TEST_F(GameContinuePanelTest, HalfTimeScaleDoublesTheCountdown) {
    Time::timeScale = 0.5f;
    Show();
    // With the frame in Show this is 250 frames, 5 s of real time but 2.5 s at half scale, so half
    // the bar is left.
    Step(249, 0.02f);
    Time::timeScale = 1;
    EXPECT_NEAR(bar->fillAmount, 0.5f, 1e-4);
    EXPECT_TRUE(page->activeSelf());
}

TEST_F(GameContinuePanelTest, ContinueFreezesTheCountdownUntilThePageIsShownAgain) {
    Show();
    Step(49, 0.02f);
    const float frozen = bar->fillAmount;

    panel->ContinueGame();
    EXPECT_TRUE(GameContinuePanel::stopTimer);
    EXPECT_EQ(controller->rewardType, "ContinueGame");

    // No reward arrives: the page stays open with the bar where it stopped.
    Step(500, 0.02f);
    // 500 steps are 10 s, twice the whole countdown, so a timer still running would have closed
    // the page.
    EXPECT_FLOAT_EQ(bar->fillAmount, frozen);
    EXPECT_TRUE(page->activeSelf());

    page->SetActive(false);
    Show();
    EXPECT_FALSE(GameContinuePanel::stopTimer);
    // Refilled, then drained by one step: 0.02 s of 5 s is 0.004.
    EXPECT_NEAR(bar->fillAmount, 1 - 0.004f, 1e-5);
}

TEST_F(GameContinuePanelTest, ButtonsReachThePanelByName) {
    GameObject* close = Make("CloseButton", page->transform());
    auto* button = close->AddComponent<Button>();
    // The button knows its target by object and method name; renaming the method breaks such links
    // without a compile error.
    button->onClick.push_back({page, "CloseBtn", {}});
    Show();

    button->Click();

    EXPECT_FALSE(page->activeSelf());
    EXPECT_TRUE(prizeMachine->activeSelf());
}

TEST_F(GameContinuePanelTest, PageTemplateWiresItsBarAndButtons) {
    GameObject* canvas = Make("Canvas");
    GameObject* placed = Instantiate(Resources::Load("ui/ContinuePage"), canvas->transform());
    ASSERT_NE(placed, nullptr);
    EXPECT_FALSE(placed->activeSelf());
    auto* placedPanel = placed->GetComponent<GameContinuePanel>();
    ASSERT_NE(placedPanel, nullptr);
    ASSERT_TRUE(placedPanel->fillBar);
    EXPECT_EQ(placedPanel->fillBar->type, ImageType::Filled);
    EXPECT_EQ(placed->transform()->Find("Panel/Title")->gameObject->GetComponent<Text>()->text, "SAVE ME?");

    placed->SetActive(true);
    Step(1, 0.02f);
    placed->transform()->Find("Panel/ContinueButton")->gameObject->GetComponent<Button>()->Click();
    EXPECT_TRUE(GameContinuePanel::stopTimer);
    EXPECT_EQ(controller->rewardType, "ContinueGame");

    // Closing still fails the run although the continue click has stopped the timer.
    placed->transform()->Find("Panel/CloseButton")->gameObject->GetComponent<Button>()->Click();
    EXPECT_FALSE(placed->activeSelf());
    EXPECT_TRUE(prizeMachine->activeSelf());
}

}  // namespace
