#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "platform/Application.h"
#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/EventSystem.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/RectMask2D.h"
#include "platform/RectTransform.h"
#include "platform/ScrollRect.h"

// A 400 x 300 window over a 900 high list, on a 1280 x 720 screen at scale 1: the window spans
// y 210..510, the list's top button sits at y 460 and its bottom one 850 lower, out of view.
namespace {
class ScrollRectTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* canvas = Make("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* view = Make("View", canvas->transform());
        view->AddComponent<RectTransform>()->sizeDelta = {400, 300};
        view->AddComponent<Image>();
        view->AddComponent<RectMask2D>();
        scroll_ = view->AddComponent<ScrollRect>();
        GameObject* content = Make("Content", view->transform());
        auto* rt = content->AddComponent<RectTransform>();
        rt->anchorMin = {0, 1};
        rt->anchorMax = {1, 1};
        rt->pivot = {0.5f, 1};
        rt->sizeDelta = {0, 900};
        scroll_->content = rt;
        top_ = MakeButton(content, -50, topClicks_);
        bottom_ = MakeButton(content, -850, bottomClicks_);
        Pointer(false, {640, 100});
    }
    Button* MakeButton(GameObject* content, float y, int& clicks) {
        GameObject* g = Make("Item", content->transform());
        auto* rt = g->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0.5f, 1};
        rt->anchoredPosition = {0, y};
        rt->sizeDelta = {200, 80};
        g->AddComponent<Image>();
        auto* b = g->AddComponent<Button>();
        b->AddListener([&clicks] { ++clicks; });
        return b;
    }
    void Pointer(bool held, Vector2 at) {
        Input::Next().pointerHeld = held;
        Input::Next().pointerPosition = at;
        Step(1);
    }
    // Press at `from`, move to `to` over a few frames, release there.
    void Drag(Vector2 from, Vector2 to) {
        Pointer(true, from);
        for (int i = 1; i <= 4; ++i) Pointer(true, from + (to - from) * (i / 4.0f));
        Pointer(false, to);
    }
    void Tap(Vector2 at) { Drag(at, at); }

    ScrollRect* scroll_ = nullptr;
    Button* top_ = nullptr;
    Button* bottom_ = nullptr;
    int topClicks_ = 0, bottomClicks_ = 0;
};

TEST_F(ScrollRectTest, DragMovesTheListAndHoldsItBetweenItsEnds) {
    EXPECT_FLOAT_EQ(scroll_->MaxOffset(), 600);
    struct Case {
        float fromY, toY, offset;
    } cases[] = {
        {300, 500, 200},   // up: the list follows the pointer
        {300, 250, 150},   // back down a little
        {260, 2000, 600},  // far past the end: held at the last row
        {400, -3000, 0},   // far past the top: held at the first row
    };
    for (const Case& c : cases) {
        Drag({640, c.fromY}, {640, c.toY});
        EXPECT_FLOAT_EQ(scroll_->offset(), c.offset) << c.fromY << " -> " << c.toY;
        EXPECT_FLOAT_EQ(scroll_->content->anchoredPosition.y, c.offset);
    }
}

TEST_F(ScrollRectTest, ATapPressesTheItemAndADragStartedOnItDoesNot) {
    Tap({640, 460});
    EXPECT_EQ(topClicks_, 1);
    // A shaking finger below the drag distance is still a tap, and the list stays.
    Drag({640, 460}, {640, 466});
    EXPECT_EQ(topClicks_, 2);
    EXPECT_FLOAT_EQ(scroll_->offset(), 0);
    // A drag begun on the item moves the list and lets the item go, even back where it began.
    Pointer(true, {640, 460});
    Pointer(true, {640, 520});
    Pointer(true, {640, 460});
    Pointer(false, {640, 460});
    EXPECT_EQ(topClicks_, 2);
    EXPECT_FALSE(top_->pressed);
}

// A headless run casts the pointer only when it acts: taps, drags and the wheel work as in a window,
// and only the hovered tint, which nothing draws there, is left out.
TEST_F(ScrollRectTest, GesturesActAlikeHeadless) {
    for (const bool batch : {false, true}) {
        Application::isBatchMode = batch;
        scroll_->ScrollTo(0);
        topClicks_ = 0;
        Pointer(false, {640, 460});
        EXPECT_EQ(top_->hovered, !batch) << batch;
        Tap({640, 460});
        EXPECT_EQ(topClicks_, 1) << batch;
        Drag({640, 460}, {640, 560});
        EXPECT_EQ(topClicks_, 1) << batch;
        EXPECT_FLOAT_EQ(scroll_->offset(), 100) << batch;
        Input::Next().wheel = 1;
        Pointer(false, {640, 300});
        EXPECT_FLOAT_EQ(scroll_->offset(), 100 - scroll_->scrollSensitivity) << batch;
    }
    Application::isBatchMode = false;
}

TEST_F(ScrollRectTest, WhatIsScrolledOutOfTheWindowCannotBePressed) {
    // The bottom item sits below the window until the list is scrolled to its end.
    Tap({640, -340});
    Tap({640, 215});
    EXPECT_EQ(bottomClicks_, 0);
    Drag({640, 250}, {640, 900});
    ASSERT_FLOAT_EQ(scroll_->offset(), 600);
    Tap({640, 260});
    EXPECT_EQ(bottomClicks_, 1);
    // Scrolled by 100 the top item spans 520..600, above the window's top at 510.
    Drag({640, 500}, {640, 0});
    ASSERT_FLOAT_EQ(scroll_->offset(), 100);
    Tap({640, 540});
    EXPECT_EQ(topClicks_, 0);
}

TEST_F(ScrollRectTest, TheWheelScrollsTheListUnderThePointerAndSurvivesARecording) {
    const float step = scroll_->scrollSensitivity;
    Input::Next().wheel = -2;
    Pointer(false, {640, 300});
    EXPECT_FLOAT_EQ(scroll_->offset(), 2 * step);
    // Away from the list the wheel does nothing; a wheel turn lasts one frame.
    Input::Next().wheel = -1;
    Pointer(false, {100, 100});
    Pointer(false, {640, 300});
    EXPECT_FLOAT_EQ(scroll_->offset(), 2 * step);
    Input::Next().wheel = 50;
    Pointer(false, {640, 300});
    EXPECT_FLOAT_EQ(scroll_->offset(), 0);

    InputState s;
    s.wheel = -1.25f;
    InputState back;
    ASSERT_TRUE(InputState::Parse(s.Serialize(), back));
    EXPECT_EQ(back, s);
    EXPECT_EQ(InputState{}.Serialize().find("wheel"), std::string::npos) << "ordinary frames stay short";
    for (const char* bad : {" wheel=x", " wheel=inf", " wheel=1e9"}) {
        InputState out;
        EXPECT_FALSE(InputState::Parse(InputState{}.Serialize() + bad, out)) << bad;
    }
}
}  // namespace
