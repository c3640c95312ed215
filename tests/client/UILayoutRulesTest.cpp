#include <gtest/gtest.h>

#include "../platform/EngineTestSupport.h"
#include "platform/Canvas.h"
#include "platform/RectTransform.h"
#include "platform/UILayout.h"

// The layout rules the client draws with, checked through UILayout on the sizes a window has.
namespace {
class UILayoutRulesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = Make("Canvas");
        canvas = root->AddComponent<Canvas>();
    }
    RectTransform* Child(Transform* parent = nullptr) {
        GameObject* g = Make("E", parent ? parent : root->transform());
        return g->AddComponent<RectTransform>();
    }
    UIRect RectOf(const RectTransform* rt, int w = 1280, int h = 720) {
        UIRect r;
        EXPECT_TRUE(UILayout::ScreenRect(*rt->gameObject, w, h, r));
        return r;
    }
    GameObject* root = nullptr;
    Canvas* canvas = nullptr;
};

struct AnchorCase {
    Vector2 anchorMin, anchorMax, pivot, position, size;
    UIRect expected;
};
// Test names and failure lines show the case's numbers, not its bytes.
void PrintTo(const AnchorCase& c, std::ostream* os) {
    *os << "anchors (" << c.anchorMin.x << "," << c.anchorMin.y << ")-(" << c.anchorMax.x << "," << c.anchorMax.y
        << ") pivot (" << c.pivot.x << "," << c.pivot.y << ")";
}

class AnchorRules : public UILayoutRulesTest, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(AnchorRules, PlaceTheRectangle) {
    const AnchorCase c = GetParam();
    RectTransform* rt = Child();
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->anchoredPosition = c.position;
    rt->sizeDelta = c.size;
    const UIRect r = RectOf(rt);
    EXPECT_NEAR(r.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(r.y, c.expected.y, 1e-3f);
    EXPECT_NEAR(r.width, c.expected.width, 1e-3f);
    EXPECT_NEAR(r.height, c.expected.height, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnchorRules,
    ::testing::Values(
        // Centre anchor, centre pivot.
        AnchorCase{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {590, 335, 100, 50}},
        // Top-left corner anchor, pivot at the top left, offset inwards.
        AnchorCase{{0, 1}, {0, 1}, {0, 1}, {20, -10}, {200, 40}, {20, 670, 200, 40}},
        // Bottom-right anchor with the pivot at the right edge.
        AnchorCase{{1, 0}, {1, 0}, {1, 0}, {-30, 30}, {120, 60}, {1130, 30, 120, 60}},
        // Stretched over the full width: size adds to the anchors' span.
        AnchorCase{{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {-40, 80}, {20, 640, 1240, 80}},
        // Full stretch fills the parent.
        AnchorCase{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1280, 720}}));

TEST_F(UILayoutRulesTest, PivotMovesTheRectangleAroundTheAnchoredPoint) {
    RectTransform* rt = Child();
    rt->sizeDelta = {100, 100};
    for (const auto& [pivot, x, y] : {std::tuple{Vector2(0, 0), 640.0f, 360.0f}, std::tuple{Vector2(1, 1), 540.0f, 260.0f},
                                      std::tuple{Vector2(0.5f, 0), 590.0f, 360.0f}}) {
        rt->pivot = pivot;
        const UIRect r = RectOf(rt);
        EXPECT_NEAR(r.x, x, 1e-3f);
        EXPECT_NEAR(r.y, y, 1e-3f);
    }
}

TEST_F(UILayoutRulesTest, CanvasScalesFromItsReferenceResolution) {
    RectTransform* rt = Child();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->anchoredPosition = {100, 100};
    rt->sizeDelta = {200, 100};
    // Twice the reference size doubles every distance.
    UIRect r = RectOf(rt, 2560, 1440);
    EXPECT_NEAR(r.x, 200, 1e-3f);
    EXPECT_NEAR(r.width, 400, 1e-3f);
    EXPECT_NEAR(r.height, 200, 1e-3f);
    // A wider window with match 0 follows the width only.
    canvas->matchWidthOrHeight = 0;
    r = RectOf(rt, 1920, 720);
    EXPECT_NEAR(r.width, 300, 1e-3f);
    canvas->matchWidthOrHeight = 1;
    r = RectOf(rt, 1920, 720);
    EXPECT_NEAR(r.width, 200, 1e-3f);
    EXPECT_NEAR(UILayout::ScreenScale(*rt->gameObject, 1920, 720).x, 1, 1e-4f);
}

TEST_F(UILayoutRulesTest, ChildrenLayOutInsideTheirParentAndItsScale) {
    RectTransform* panel = Child();
    panel->sizeDelta = {400, 200};
    panel->gameObject->transform()->localScale = {0.5f, 0.5f, 1};
    RectTransform* corner = Child(panel->gameObject->transform());
    corner->anchorMin = corner->anchorMax = corner->pivot = {1, 1};
    corner->sizeDelta = {40, 40};
    const UIRect r = RectOf(corner);
    // The panel, halved about its centre, spans 540..740 x 310..410; the corner hugs its top right.
    EXPECT_NEAR(r.x + r.width, 740, 1e-3f);
    EXPECT_NEAR(r.y + r.height, 410, 1e-3f);
    EXPECT_NEAR(r.width, 20, 1e-3f);
}
}  // namespace
