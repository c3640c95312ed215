#include <gtest/gtest.h>

#include "ClientTestSupport.h"
#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/Image.h"
#include "platform/Light.h"
#include "platform/MeshRenderer.h"
#include "platform/ParticleSystem.h"
#include "platform/RectTransform.h"
#include "platform/Text.h"

namespace {
const Color kGround{0.20f, 0.55f, 0.25f, 1};
const Color kCar{0.85f, 0.15f, 0.12f, 1};
const Color kSky{0.45f, 0.62f, 0.82f, 1};

class RendererTest : public GLTest {
protected:
    // A ground plane, a box car ahead of a camera that looks down at it, a light and a canvas.
    void BuildScene() {
        GameObject* ground = Make("Ground");
        ground->layer = 8;
        auto* gr = ground->AddComponent<MeshRenderer>();
        gr->mesh = "plane";
        gr->material.color = kGround;
        gr->material.smoothness = 0;
        ground->transform()->localScale = {10, 1, 10};

        car = Make("Car");
        car->tag = "Player";
        car->transform()->localPosition = {0, 0.5f, 8};
        car->transform()->localScale = {2, 1, 4};
        carRenderer = car->AddComponent<MeshRenderer>();
        carRenderer->material.color = kCar;
        carRenderer->material.smoothness = 0;

        GameObject* light = Make("Light");
        light->transform()->SetEulerAngles({50, 30, 0});
        auto* l = light->AddComponent<Light>();
        l->color = {1, 1, 1, 1};
        l->ambientColor = {0.5f, 0.5f, 0.5f, 1};
        l->fogStart = 500;
        l->fogEnd = 1000;

        GameObject* cam = Make("Main Camera");
        cam->tag = "MainCamera";
        cam->transform()->localPosition = {0, 6, -4};
        cam->transform()->SetEulerAngles({30, 0, 0});
        camera = cam->AddComponent<Camera>();
        camera->backgroundColor = kSky;

        GameObject* canvas = Make("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* label = Make("Score", canvas->transform());
        auto* rt = label->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0.5f, 1};
        rt->pivot = {0.5f, 1};
        rt->anchoredPosition = {0, -20};
        rt->sizeDelta = {400, 80};
        text = label->AddComponent<Text>();
        text->text = "SCORE 1234";
        text->fontSize = 48;
        text->color = {1, 1, 1, 1};
    }

    GameObject* car = nullptr;
    MeshRenderer* carRenderer = nullptr;
    Camera* camera = nullptr;
    Text* text = nullptr;
};

TEST_F(RendererTest, DrawsGroundCarAndText) {
    BuildScene();
    Step(1);
    RenderFrame();
    ASSERT_GT(DistinctColors(0, 0, kWidth, kHeight), 50) << "blank frame";

    const Vector3 carOnScreen = camera->WorldToScreenPoint(car->transform()->position() + Vector3(0, 0.5f, 0), kWidth, kHeight);
    const Color carPixel = PixelAt(carOnScreen);
    EXPECT_GT(carPixel.r, 0.45f);
    EXPECT_LT(carPixel.g, carPixel.r * 0.5f) << "car colour at its projected position";

    const Vector3 groundOnScreen = camera->WorldToScreenPoint({-6, 0, 4}, kWidth, kHeight);
    const Color groundPixel = PixelAt(groundOnScreen);
    EXPECT_GT(groundPixel.g, groundPixel.r * 1.5f) << "ground colour";
    EXPECT_GT(groundPixel.g, groundPixel.b * 1.5f);

    UIRect r;
    ASSERT_TRUE(UILayout::ScreenRect(*text->gameObject, kWidth, kHeight, r));
    int bright = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x)
            if (PixelAt(x, y).r > 0.95f && PixelAt(x, y).g > 0.95f && PixelAt(x, y).b > 0.95f) ++bright;
    EXPECT_GT(bright, 100) << "text pixels in the label's rectangle";
    SavePng("/tmp/renderer_test.png");
}
}  // namespace
