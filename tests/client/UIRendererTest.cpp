/*
 * Builds small UI trees on a 1280 x 720 canvas, renders a frame into a 640 x 360 target and judges
 * it by reading pixels back. Element places a rectangle by its bottom-left corner, ImageAt puts an
 * image on one, and CanvasPixel halves canvas coordinates to find the target pixel. Everything has
 * to be set up before RenderFrame, because the pixel checks see just what that frame drew.
 */
#include <gtest/gtest.h>

#include "ClientTestSupport.h"
#include "client/SpriteAtlas.h"
#include "client/UIRenderer.h"
#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/Slider.h"
#include "platform/Text.h"

namespace {
class UIRendererTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so this one has to
        // leave by itself before it builds anything.
        if (IsSkipped()) return;
        canvas = Make("Canvas");
        canvas->AddComponent<Canvas>();
    }
    // An element of the 1280 x 720 canvas, placed by its bottom-left corner.
    GameObject* Element(const std::string& name, Vector2 min, Vector2 size, Transform* parent = nullptr) {
        GameObject* g = Make(name, parent ? parent : canvas->transform());
        auto* rt = g->AddComponent<RectTransform>();
        // With anchors and pivot all at zero, anchoredPosition is the element's bottom-left corner
        // measured from that of its parent.
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->pivot = {0, 0};
        rt->anchoredPosition = min;
        rt->sizeDelta = size;
        return g;
    }
    Image* ImageAt(const std::string& sprite, Vector2 min, Vector2 size, Color color = {1, 1, 1, 1}) {
        auto* img = Element(sprite.empty() ? "Rect" : sprite, min, size)->AddComponent<Image>();
        img->sprite = sprite;
        img->color = color;
        return img;
    }
    // Pixel of a canvas point on the 640 x 360 target (canvas scale 0.5).
    Color CanvasPixel(float x, float y) const { return PixelAt(static_cast<int>(x * 0.5f), static_cast<int>(y * 0.5f)); }

    GameObject* canvas = nullptr;
};

TEST_F(UIRendererTest, EverySymbolSpriteDrawsItsShape) {
    const auto& names = SpriteAtlas::Names();
    // Eight sprites to a row, 150 apart: index 9 lands in column 1 of the second row, at (190,
    // 290).
    for (size_t i = 0; i < names.size(); ++i)
        ImageAt(names[i], {40.0f + (i % 8) * 150.0f, 440.0f - (i / 8) * 150.0f}, {120, 120});
    RenderFrame();
    for (size_t i = 0; i < names.size(); ++i) {
        const int x0 = static_cast<int>((40 + (i % 8) * 150) * 0.5f), y0 = static_cast<int>((440 - (i / 8) * 150) * 0.5f);
        int lit = 0, total = 0;
        for (int y = y0; y < y0 + 60; ++y)
            for (int x = x0; x < x0 + 60; ++x, ++total)
                if (PixelAt(x, y).r > 0.5f) ++lit;
        // A cell is 60 x 60 = 3600 pixels, so more than 300 and fewer than 3420 of them must be
        // lit.
        EXPECT_GT(lit, total / 12) << names[i] << " draws something";
        EXPECT_LT(lit, total * 0.95f) << names[i] << " is a shape, not a filled square";
    }
}

TEST_F(UIRendererTest, ShapesTintsAndFills) {
    // A black backdrop under everything, so a probe that misses a shape reads dark in every
    // channel.
    ImageAt("", {0, 0}, {1280, 720}, {0, 0, 0, 1});
    ImageAt("panel", {100, 100}, {400, 200}, {0, 0, 1, 1});
    ImageAt("round", {600, 100}, {200, 200}, {0, 1, 0, 1});
    Image* bar = ImageAt("", {100, 500}, {400, 60}, {1, 0, 0, 1});
    bar->type = ImageType::Filled;
    // The bar runs from x 100 to 500, so a quarter ends at 200; the probes at 150 and 300 fall on
    // either side of that edge.
    bar->fillAmount = 0.25f;
    Image* buttonImage = ImageAt("button", {900, 100}, {300, 100}, {1, 1, 1, 1});
    auto* button = buttonImage->gameObject->AddComponent<Button>();
    button->interactable = false;
    button->disabledColor = {1, 0, 0, 1};
    RenderFrame();

    EXPECT_GT(CanvasPixel(300, 200).b, 0.9f) << "panel centre";
    EXPECT_LT(CanvasPixel(102, 102).b, 0.5f) << "panel corner is rounded off";
    EXPECT_GT(CanvasPixel(700, 200).g, 0.9f) << "circle centre";
    // The circle has its centre at (700, 200) and radius 100; this point is about 134 away, inside
    // the square but outside the shape.
    EXPECT_LT(CanvasPixel(605, 105).g, 0.1f) << "outside the circle";
    EXPECT_GT(CanvasPixel(150, 530).r, 0.9f) << "inside the filled quarter";
    EXPECT_LT(CanvasPixel(300, 530).r, 0.1f) << "past the fill amount";
    const Color tinted = CanvasPixel(1050, 150);
    EXPECT_GT(tinted.r, 0.6f);
    EXPECT_LT(tinted.g, 0.1f) << "the disabled tint multiplies into the button's image";
}

TEST_F(UIRendererTest, SliderFillFollowsTheValue) {
    GameObject* root = Element("Slider", {100, 100}, {800, 40});
    auto* slider = root->AddComponent<Slider>();
    GameObject* area = Element("Fill Area", {0, 0}, {800, 40}, root->transform());
    GameObject* fill = Make("Fill", area->transform());
    auto* rt = fill->AddComponent<RectTransform>();
    // With no size of its own, the fill is exactly as wide as the span of its anchors. Half of the
    // area from 100 to 900 ends at 500, between the probes at 300 and 700.
    rt->sizeDelta = {0, 0};
    fill->AddComponent<Image>()->color = {1, 1, 0, 1};
    slider->fillRect = rt;
    slider->value = 0.5f;
    RenderFrame();
    EXPECT_GT(CanvasPixel(300, 120).g, 0.9f) << "left of the value";
    EXPECT_LT(CanvasPixel(700, 120).g, 0.1f) << "right of the value";
}
}  // namespace
