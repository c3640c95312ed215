/*
 * Checks tweening in two ways: the easing curves as plain functions of time, and running tweens on
 * game objects in a stepped engine. A running test creates objects, starts a tween, calls Step
 * with a frame count and a frame length, and compares the result with time counted by hand. A
 * tween does not advance in the frame it starts in, so one that lasts n frames ends in frame n +
 * 1. Callbacks capture locals by reference, so those locals must outlive the steps.
 */
#include "platform/Tween.h"

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "platform/RectTransform.h"
#include "platform/Time.h"

namespace {

class TweenTest : public EngineTest {};

TEST(TweenEasing, EveryCurveStartsAtZeroAndEndsExactlyAtOne) {
    // The index is cast straight to the enum, so the name table and the enum values must run in
    // the same order from 0 without gaps.
    for (size_t i = 0; i < EnumNames<EaseType>::Get().size(); ++i) {
        const auto ease = static_cast<EaseType>(i);
        SCOPED_TRACE(EnumNames<EaseType>::Get()[i]);
        EXPECT_EQ(Tween::Evaluate(ease, 0), 0.0f);
        EXPECT_EQ(Tween::Evaluate(ease, 1), 1.0f);
        // Time past the end is held at the end value, so a long last frame cannot carry a curve
        // beyond it.
        EXPECT_EQ(Tween::Evaluate(ease, 1.5f), 1.0f);
        // Close to the end the curve is close to its end value: no jump on the last frame.
        EXPECT_NEAR(Tween::Evaluate(ease, 0.999f), 1.0f, 0.05f);
    }
}

TEST(TweenEasing, CurvesHaveTheirShape) {
    struct Case { EaseType ease; float t; float expected; };
    // The quadratic values follow by hand: in gives 0.5 * 0.5 = 0.25, out gives 1 - 0.5 * 0.5 =
    // 0.75, and in-out gives 2 * 0.25 * 0.25 = 0.125 in its first half.
    const Case cases[] = {
        {EaseType::linear, 0.25f, 0.25f},
        {EaseType::easeInQuad, 0.5f, 0.25f},
        {EaseType::easeOutQuad, 0.5f, 0.75f},
        {EaseType::easeInOutQuad, 0.25f, 0.125f},
        {EaseType::easeInOutQuad, 0.5f, 0.5f},
        {EaseType::easeOutBounce, 1 / 2.75f, 1.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(Tween::Evaluate(c.ease, c.t), c.expected, 1e-5f);
    // Overshooting curves pass their end value on the way.
    EXPECT_GT(Tween::Evaluate(EaseType::easeOutBack, 0.7f), 1.0f);
    EXPECT_GT(Tween::Evaluate(EaseType::easeOutElastic, 0.2f), 1.0f);
    // This curve first moves backwards, so a tweened value can also fall below its start.
    EXPECT_LT(Tween::Evaluate(EaseType::easeInBack, 0.2f), 0.0f);
}

TEST(TweenEasing, NamesLoadAsADesignerWritesThem) {
    const auto names = EnumNames<EaseType>::Get();
    EXPECT_STREQ(names[static_cast<int>(EaseType::easeOutBack)], "easeOutBack");
    EXPECT_STREQ(names[static_cast<int>(EaseType::easeInOutQuad)], "easeInOutQuad");
    EXPECT_STREQ(names[static_cast<int>(EaseType::spring)], "spring");
}

TEST_F(TweenTest, ScaleReachesItsEndValueExactlyAndCompletesOnce) {
    for (EaseType ease : {EaseType::linear, EaseType::easeOutBack, EaseType::easeOutBounce, EaseType::easeOutElastic}) {
        GameObject* g = Make("Box");
        int completions = 0;
        Tween::ScaleTo(*g->transform(), {0.7f, 0.85f, 1}, 0.5f, {.ease = ease, .onComplete = [&] { ++completions; }});
        Step(1, 0.1f);  // the frame it was made in does not count
        EXPECT_EQ(g->transform()->localScale, Vector3(1, 1, 1));
        // Frames 2 to 4 bring the 0.5 s tween to 0.3 s; frames 5 and 6 finish it. The end value is
        // compared exactly, which leaves no room for interpolation error.
        Step(3, 0.1f);
        EXPECT_EQ(completions, 0);
        Step(2, 0.1f);
        EXPECT_EQ(g->transform()->localScale, Vector3(0.7f, 0.85f, 1));
        EXPECT_EQ(completions, 1);
        Step(5, 0.1f);
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(Tween::IsTweening(*g->transform()));
    }
}

TEST_F(TweenTest, MovesWorldLocalAndAnchoredPositions) {
    GameObject* parent = Make("Parent");
    // The offset parent tells world from local: a local move would leave the child at world (10,
    // 5, 0).
    parent->transform()->SetPosition({10, 0, 0});
    GameObject* child = Make("Child", parent->transform());
    GameObject* other = Make("Other");
    auto* rect = Make("Label")->AddComponent<RectTransform>();
    Tween::MoveTo(*child->transform(), {0, 5, 0}, 0.2f, {.ease = EaseType::easeInOutQuad});
    Tween::MoveLocalTo(*other->transform(), {1, 2, 3}, 0.2f);
    Tween::MoveAnchoredTo(*rect, {40, -20}, 0.2f, {.ease = EaseType::easeOutQuad});
    Step(1, 0.1f);
    Step(1, 0.1f);
    EXPECT_NEAR(other->transform()->localPosition.x, 0.5f, 1e-5f);
    Step(1, 0.1f);
    EXPECT_EQ(child->transform()->position(), Vector3(0, 5, 0));
    EXPECT_EQ(other->transform()->localPosition, Vector3(1, 2, 3));
    EXPECT_EQ(rect->anchoredPosition, Vector2(40, -20));
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadWhenItEnds) {
    GameObject* g = Make("Box");
    Tween::ScaleTo(*g->transform(), {3, 3, 3}, 0.2f, {.delay = 0.3f});
    Step(1, 0.1f);
    g->transform()->localScale = {2, 2, 2};  // set during the delay: the tween starts from here
    // Frames 2 to 4 use up the delay. Frame 5 is then halfway from 2 to 3, giving 2.5; a start
    // value of 1, read at creation, would give 2.
    Step(3, 0.1f);
    EXPECT_EQ(g->transform()->localScale, Vector3(2, 2, 2));
    Step(1, 0.1f);
    EXPECT_NEAR(g->transform()->localScale.x, 2.5f, 1e-5f);
    Step(1, 0.1f);
    EXPECT_EQ(g->transform()->localScale, Vector3(3, 3, 3));
}

TEST_F(TweenTest, ScaledTimeStopsAtTimeScaleZeroRealTimeRunsOn) {
    GameObject* scaled = Make("Scaled");
    GameObject* real = Make("Real");
    Tween::ScaleTo(*scaled->transform(), {2, 2, 2}, 0.3f);
    Tween::ScaleTo(*real->transform(), {2, 2, 2}, 0.3f, {.realTime = true});
    Time::timeScale = 0;
    Step(5, 0.1f);
    // The time scale is static, so it goes back to 1 for whatever runs next.
    Time::timeScale = 1;
    EXPECT_EQ(scaled->transform()->localScale, Vector3(1, 1, 1));
    EXPECT_EQ(real->transform()->localScale, Vector3(2, 2, 2));
}

TEST_F(TweenTest, CompletionCanChainTheNextTweenForEver) {
    GameObject* g = Make("Pulse");
    int halves = 0;
    // Both are declared before either is assigned because each names the other; the reference
    // capture lets grow read shrink at call time, once it is filled.
    std::function<void()> grow, shrink;
    grow = [&] { ++halves; Tween::ScaleTo(*g->transform(), {1.2f, 1.2f, 1}, 0.1f, {.onComplete = shrink}); };
    shrink = [&] { ++halves; Tween::ScaleTo(*g->transform(), {1, 1, 1}, 0.1f, {.onComplete = grow}); };
    Tween::ScaleTo(*g->transform(), {1.2f, 1.2f, 1}, 0.1f, {.onComplete = shrink});
    Step(11, 0.1f);
    // The first half starts in frame 1; from then on one 0.1 s half ends every 0.1 s frame.
    EXPECT_EQ(halves, 10);
    EXPECT_EQ(Tween::ActiveCount(), 1);
}

TEST_F(TweenTest, DestroyedTargetStopsWithoutCompletion) {
    GameObject* g = Make("Box");
    bool completed = false;
    Tween::ScaleTo(*g->transform(), {2, 2, 2}, 0.2f, {.onComplete = [&] { completed = true; }});
    Step(2, 0.1f);
    Destroy(g);  // the object lives to the end of the frame; its tween stops now
    // Half of the 0.2 s has run by now, so five more frames would complete the tween if it were
    // still alive.
    Step(5, 0.1f);
    EXPECT_FALSE(completed);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, CancelStopsOneOrAllOfATarget) {
    GameObject* g = Make("Box");
    GameObject* h = Make("Other");
    const Tween::Id id = Tween::ScaleTo(*g->transform(), {2, 2, 2}, 0.2f);
    Tween::MoveLocalTo(*h->transform(), {1, 0, 0}, 0.2f);
    Tween::ScaleTo(*h->transform(), {3, 3, 3}, 0.2f);
    Tween::Cancel(id);
    Tween::CancelAll(*h->transform());
    Step(5, 0.1f);
    EXPECT_EQ(g->transform()->localScale, Vector3(1, 1, 1));
    EXPECT_EQ(h->transform()->localScale, Vector3(1, 1, 1));
    EXPECT_EQ(h->transform()->localPosition, Vector3(0, 0, 0));
}

TEST_F(TweenTest, ValueTweenFollowsItsOwnerAndANewEngineGetsItsOwnHook) {
    GameObject* g = Make("Fader");
    // A value outside 0 to 10 shows up a callback that was not called.
    float seen = -1;
    Tween::ValueTo(*g, 0, 10, 0.2f, [&](float v) { seen = v; });
    Step(3, 0.1f);
    EXPECT_EQ(seen, 10.0f);

    // After the reset g belongs to the old engine and must not be used; the next tween moves only
    // if the new engine ticks tweens too.
    Engine::Reset();
    GameObject* again = Make("Again");
    Tween::ScaleTo(*again->transform(), {4, 4, 4}, 0.1f);
    Step(2, 0.1f);
    EXPECT_EQ(again->transform()->localScale, Vector3(4, 4, 4));
}

}  // namespace
