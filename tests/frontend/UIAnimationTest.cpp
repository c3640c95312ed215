/*
 * Checks the small UI animation components by stepping the engine with chosen frame lengths and
 * reading back scale, colour, index or focus. Most tests build an element in code, set its fields,
 * then step frames or call the component directly. Where enabling an element triggers the
 * behaviour, the element is kept inactive until its fields are set. Random choices run from fixed
 * seeds, so a test sees the same draws each time. The colour tests share a helper that keeps the
 * latest image for their checks.
 */
#include <gtest/gtest.h>

#include "../platform/EngineTestSupport.h"
#include "frontend/JRandomAnimator.h"
#include "frontend/ScaleInOut.h"
#include "frontend/ZelvoAnimateColors.h"
#include "frontend/ZelvoAnimateUI.h"
#include "frontend/ZelvoSelectButton.h"
#include "platform/Animator.h"
#include "platform/EventSystem.h"
#include "platform/Image.h"
#include "platform/MeshRenderer.h"
#include "platform/Text.h"
#include "platform/Random.h"
#include "platform/Time.h"

namespace {

class UIAnimationTest : public EngineTest {
protected:
    // The time scale is static and the paused intro test sets it to zero, which would freeze
    // scaled time in the tests that follow.
    void TearDown() override {
        Time::timeScale = 1;
        EngineTest::TearDown();
    }
};

// ---- ScaleInOut ---------------------------------------------------------------

TEST_F(UIAnimationTest, PulseAlternatesBetweenNormalAndEnlargedSizeKeepingDepth) {
    GameObject* g = Make("Lock");
    // A depth unlike the other two axes reveals a pulse that wrongly writes z.
    g->transform()->localScale = {1, 1, 2};
    auto* pulse = g->AddComponent<ScaleInOut>();
    pulse->xVal = 0.75f;
    pulse->Yval = 0.8f;
    pulse->time = 0.25f;
    pulse->xEaseType = EaseType::easeInOutQuad;
    pulse->yEaseType = EaseType::easeOutBack;
    Step(1, 0.125f);
    // Creation draws this value at random, so it is forced after the first frame to make the
    // sequence below predictable.
    pulse->val = 1;  // the outward half first
    pulse->StartRandomSize();
    EXPECT_TRUE(LogSink::Contains("y"));
    Step(3, 0.125f);  // the frame it starts in, then two of 0.125 s
    EXPECT_EQ(g->transform()->localScale, Vector3(0.75f, 0.8f, 2));
    // A half lasts 0.25 s, which is two frames of 0.125 s, so every two frames the scale swaps
    // between its extremes.
    Step(2, 0.125f);
    EXPECT_EQ(g->transform()->localScale, Vector3(1, 1, 2));
    Step(2, 0.125f);
    EXPECT_EQ(g->transform()->localScale, Vector3(0.75f, 0.8f, 2));
}

TEST_F(UIAnimationTest, PulseChoosesItsFirstHalfAtRandomBeforeTheFirstFrame) {
    // The fixed seed makes the twenty draws repeatable, so the check that both halves turn up
    // cannot fail by chance.
    Random::InitState(11);
    bool seen[2] = {false, false};
    for (int i = 0; i < 20; ++i) {
        auto* pulse = Make("Lock")->AddComponent<ScaleInOut>();
        Step(1);
        ASSERT_TRUE(pulse->val == 0 || pulse->val == 1);
        seen[pulse->val] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1]);
}

// A dealer whose Start runs before the pulse's own Start still finds the first half drawn.
TEST_F(UIAnimationTest, PulseFirstHalfIsDrawnOnCreationSoAnEarlierStartSeesIt) {
    // Stands on the parent and is added before any pulse, so its Start runs early and records what
    // each pulse holds at that moment.
    struct Dealer : Component {
        std::vector<ScaleInOut*> pulses;
        std::vector<int> firstHalves;
        void Start() override {
            for (ScaleInOut* p : pulses) firstHalves.push_back(p->val);
        }
    };
    int ones = 0, total = 0;
    // Three seeds with five boxes each give the 15 values counted below.
    for (uint64_t seed : {1u, 2u, 3u}) {
        Random::InitState(seed);
        GameObject* page = Make("Page");
        auto* dealer = page->AddComponent<Dealer>();
        for (int i = 0; i < 5; ++i) dealer->pulses.push_back(Make("Box", page->transform())->AddComponent<ScaleInOut>());
        Step(1);
        for (int v : dealer->firstHalves) ones += v, ++total;
    }
    EXPECT_EQ(total, 15);
    // Both bounds are strict. If the halves were not drawn yet, all 15 values would be equal and
    // one of the two checks would fail.
    EXPECT_GT(ones, 0);
    EXPECT_LT(ones, total);
}

TEST_F(UIAnimationTest, PulseStopsWithItsElement) {
    GameObject* g = Make("Lock");
    auto* pulse = g->AddComponent<ScaleInOut>();
    pulse->time = 0.1f;
    pulse->StartRandomSize();
    Step(3, 0.1f);
    // The tweens act on this element, so they must end with it. The count covers all tweens, hence
    // zero also means that none was started again.
    Destroy(g);
    Step(3, 0.1f);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

// ---- ZelvoAnimateUI -----------------------------------------------------------

AnimationClip Intro(float length) {
    // Builds a clip with two keys that grows an element from nothing to full size over the given
    // length in seconds.
    AnimationClip clip;
    clip.name = "Intro";
    clip.animateScale = true;
    clip.keys = {Keyframe{.time = 0, .scale = {0, 0, 0}}, Keyframe{.time = length, .scale = {1, 1, 1}}};
    return clip;
}

TEST_F(UIAnimationTest, IntroRunsOnRealTimeWhileTheGameIsPausedAndEndsOnItsLastFrame) {
    // With the time scale at zero the scaled clock stands still, so any progress must come from
    // real time. The last check confirms that clock did not move.
    Time::timeScale = 0;
    GameObject* g = Make("Intro");
    // Enabling is what plays the intro, so the clip and its name must be in place first.
    g->SetActive(false);
    auto* animation = g->AddComponent<Animation>();
    animation->clips = {Intro(0.5f)};
    auto* ui = g->AddComponent<ZelvoAnimateUI>();
    ui->introAnimation = "Intro";
    g->SetActive(true);  // enabling plays the intro
    EXPECT_TRUE(ui->isAnimating);
    EXPECT_EQ(g->transform()->localScale, Vector3(0, 0, 0));

    Step(2, 0.125f);
    EXPECT_NEAR(g->transform()->localScale.x, 0.25f, 1e-5f);
    EXPECT_TRUE(ui->isAnimating);
    Step(2, 0.125f);  // 0.5 s of real time
    EXPECT_FALSE(ui->isAnimating);
    EXPECT_EQ(g->transform()->localScale, Vector3(1, 1, 1));
    EXPECT_EQ(Time::time, 0.0f);
}

TEST_F(UIAnimationTest, IntroReplaysOnEveryEnableOnlyWhenAsked) {
    for (bool playOnEnabled : {true, false}) {
        GameObject* g = Make("Intro");
        g->SetActive(false);
        g->AddComponent<Animation>()->clips = {Intro(0.25f)};
        auto* ui = g->AddComponent<ZelvoAnimateUI>();
        ui->introAnimation = "Intro";
        ui->playOnEnabled = playOnEnabled;
        g->SetActive(true);
        // Half a second outlasts the quarter-second clip, so if isAnimating is true after the
        // second enable, a new play has begun.
        Step(4, 0.125f);
        EXPECT_FALSE(ui->isAnimating);
        g->SetActive(false);
        g->SetActive(true);
        EXPECT_EQ(ui->isAnimating, playOnEnabled);
    }
}

TEST_F(UIAnimationTest, IntroWithoutAClipDoesNothing) {
    GameObject* g = Make("Intro");
    // A scale of 2 differs from both keys of an intro and from the default, so any write to it
    // would be noticed. The element has no Animation component at all.
    g->transform()->localScale = {2, 2, 2};
    auto* ui = g->AddComponent<ZelvoAnimateUI>();
    ui->PlayAnimation();
    Step(3);
    EXPECT_FALSE(ui->isAnimating);
    EXPECT_EQ(g->transform()->localScale, Vector3(2, 2, 2));
}

// ---- ZelvoAnimateColors -------------------------------------------------------

class AnimateColorsTest : public UIAnimationTest {
protected:
    // Every call makes a new element and points image at it, so checks made through image concern
    // the latest one. The fields are set before the component's first frame.
    ZelvoAnimateColors* MakeColors(bool looping, float changeTime = 1, float changeSpeed = 1) {
        GameObject* g = Make("Glow");
        image = g->AddComponent<Image>();
        auto* colors = g->AddComponent<ZelvoAnimateColors>();
        colors->colorList = {red, green, blue};
        colors->isLooping = looping;
        colors->changeTime = changeTime;
        colors->changeSpeed = changeSpeed;
        return colors;
    }
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
    Image* image = nullptr;
};

TEST_F(AnimateColorsTest, StepsThroughTheListAndStopsOnTheLastUnlessLooping) {
    struct Case { bool looping; std::vector<int> indexes; };
    // Expected index after each step: without looping it stays on 2, the last of three colours,
    // and with looping it wraps from 2 to 0.
    const Case cases[] = {{false, {1, 2, 2, 2}}, {true, {1, 2, 0, 1}}};
    for (const Case& c : cases) {
        ZelvoAnimateColors* colors = MakeColors(c.looping, 0.5f);
        Step(1, 0.25f);  // first frame: the starting colour, then the first step
        EXPECT_EQ(colors->colorIndex, 1);
        for (size_t i = 1; i < c.indexes.size(); ++i) {
            Step(3, 0.25f);  // 0.5 s on the colour, then the step
            EXPECT_EQ(colors->colorIndex, c.indexes[i]) << "looping " << c.looping << " step " << i;
        }
    }
}

TEST_F(AnimateColorsTest, StartsFromTheFirstColourAndBlendsTowardTheTarget) {
    // A step time of ten seconds keeps green as the target throughout. Speed 2 times 0.25 s gives
    // the blend of 0.5, which takes red to an even mix.
    MakeColors(true, 10, 2);
    Step(1, 0.25f);  // start colour red, target green, blend by 0.5
    EXPECT_NEAR(image->color.r, 0.5f, 1e-5f);
    EXPECT_NEAR(image->color.g, 0.5f, 1e-5f);
}

TEST_F(AnimateColorsTest, WithoutStepTimeTheIndexStaysAndTheColourSettles) {
    ZelvoAnimateColors* colors = MakeColors(true, 0, 1);
    colors->colorIndex = 2;
    // Each frame closes 0.05 of the remaining distance. After 200 frames 0.95 to the power 200,
    // about 0.000035, is left, which is inside the tolerance of 0.0001.
    Step(200, 0.05f);
    EXPECT_EQ(colors->colorIndex, 2);
    EXPECT_NEAR(image->color.b, 1.0f, 1e-4f);
    EXPECT_NEAR(image->color.r, 0.0f, 1e-4f);
}

TEST_F(AnimateColorsTest, ABlendFactorOfOneOrMoreJumpsToTheTarget) {
    // Speed 8 times 0.125 s is exactly 1, so a single frame must land on the target with no
    // remainder.
    ZelvoAnimateColors* colors = MakeColors(false, 0, 8);
    colors->colorIndex = 1;
    Step(1, 0.125f);
    EXPECT_EQ(image->color, green);
}

TEST_F(AnimateColorsTest, PausedHoldsTheStartingColour) {
    // A step time equal to the frame length would move the index during the five frames after the
    // pause, so an unchanged index proves that stepping stopped as well.
    ZelvoAnimateColors* colors = MakeColors(true, 0.1f, 1);
    Step(5, 0.1f);
    colors->Pause(true);
    Step(1, 0.1f);
    EXPECT_EQ(image->color, red);
    const int index = colors->colorIndex;
    Step(5, 0.1f);
    EXPECT_EQ(colors->colorIndex, index);
}

TEST_F(AnimateColorsTest, RandomStartPicksAnIndexOfTheList) {
    Random::InitState(3);
    bool seen[3] = {false, false, false};
    for (int i = 0; i < 30; ++i) {
        ZelvoAnimateColors* colors = MakeColors(true);
        colors->randomColor = true;
        // Called directly, without a frame, so the image shows the picked colour before any
        // blending and can be compared exactly with the list.
        colors->SetColor();
        for (int k = 0; k < 3; ++k)
            if (image->color == colors->colorList[k]) seen[k] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

TEST_F(AnimateColorsTest, ColoursEveryTargetOnTheElement) {
    GameObject* g = Make("Sign");
    auto* renderer = g->AddComponent<MeshRenderer>();
    auto* text = g->AddComponent<Text>();
    auto* colors = g->AddComponent<ZelvoAnimateColors>();
    // With a single entry the choice of index cannot matter; what is tested is that one call
    // reaches both the renderer's material and the text.
    colors->colorList = {blue};
    colors->SetColor();
    EXPECT_EQ(renderer->material.color, blue);
    EXPECT_EQ(text->color, blue);
}

// ---- JRandomAnimator and ZelvoSelectButton -----------------------------------

TEST_F(UIAnimationTest, RandomAnimatorSwitchesTheAnimatorOnAboutHalfTheTime) {
    Random::InitState(5);
    int on = 0;
    for (int i = 0; i < 40; ++i) {
        GameObject* g = Make("Sparkle");
        g->SetActive(false);
        // The animator begins disabled, so each one found enabled was switched on by the random
        // component when the element became active.
        g->AddComponent<Animator>()->SetEnabled(false);
        g->AddComponent<JRandomAnimator>();
        g->SetActive(true);
        on += g->GetComponent<Animator>()->enabled() ? 1 : 0;
    }
    // Loose bounds around the expected 20 of 40 catch a choice that is constant or heavily skewed
    // without depending on an exact count.
    EXPECT_GT(on, 5);
    EXPECT_LT(on, 35);
}

TEST_F(UIAnimationTest, SelectButtonTakesTheFocusWhenItsPageShows) {
    GameObject* page = Make("Page");
    page->SetActive(false);
    GameObject* play = Make("Play", page->transform());
    page->AddComponent<ZelvoSelectButton>()->selectedButton = play;
    // Clearing the selection first ensures that the focus seen below was set by showing the page.
    EventSystem::SetSelectedGameObject(nullptr);
    page->SetActive(true);
    EXPECT_EQ(EventSystem::currentSelectedGameObject(), play);
}

}  // namespace
