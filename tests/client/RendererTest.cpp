/*
 * Renders small scenes built in code, then reads pixels and draw statistics back to check the
 * renderer. BuildScene sets up the shared ground, car, light, camera and label; a test changes
 * what it needs, runs Step so that the engine takes new objects in, and calls RenderFrame. Most
 * sample points are world positions projected by the camera that drew them, so they follow the
 * geometry. Particles are advanced by calls to renderer_->Update, so they need that call before a
 * frame can show them.
 */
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
// Each colour has a different strongest channel: green for the ground, red for the car, blue for
// the sky. Tests can therefore tell them apart by comparing channels, however the light changes
// their brightness.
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
        // No smoothness here or on the car, so that highlights do not shift the colours the tests
        // sample.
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
        // The fog starts far beyond the points that are sampled and leaves their colours alone.
        l->fogStart = 500;
        l->fogEnd = 1000;

        GameObject* cam = Make("Main Camera");
        cam->tag = "MainCamera";
        cam->transform()->localPosition = {0, 6, -4};
        // From a height of 6, a view 30 degrees down meets the ground 6 / tan 30 = 10.4 ahead, at
        // z = 6.4. The car reaches from z = 6 to 10, so it sits near the middle of the picture.
        cam->transform()->SetEulerAngles({30, 0, 0});
        camera = cam->AddComponent<Camera>();
        camera->backgroundColor = kSky;

        GameObject* canvas = Make("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* label = Make("Score", canvas->transform());
        auto* rt = label->AddComponent<RectTransform>();
        // Anchor and pivot are both at the top centre, so the label hangs 20 below the upper edge
        // and stays centred at any width.
        rt->anchorMin = rt->anchorMax = {0.5f, 1};
        rt->pivot = {0.5f, 1};
        rt->anchoredPosition = {0, -20};
        rt->sizeDelta = {400, 80};
        text = label->AddComponent<Text>();
        text->text = "SCORE 1234";
        text->fontSize = 48;
        text->color = {1, 1, 1, 1};
    }

    // An orthographic inset straight above the car, in the top-right corner.
    Camera* MakeInset() {
        GameObject* rig = Make("MinimapCamera");
        // Has the car's x and z, so looking straight down puts the car in the middle of the inset.
        // The rectangle below is in fractions of the window, from 0.75 to 1 across and 0.7 to 1
        // up.
        rig->transform()->localPosition = {0, 40, 8};
        rig->transform()->SetEulerAngles({90, 0, 0});
        auto* inset = rig->AddComponent<Camera>();
        inset->orthographic = true;
        inset->orthographicSize = 6;
        inset->rect = {0.75f, 0.7f, 0.25f, 0.3f};
        return inset;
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

    // The car's centre is at y = 0.5 and it is 1 high, so half a unit more gives the middle of its
    // top face.
    const Vector3 carOnScreen = camera->WorldToScreenPoint(car->transform()->position() + Vector3(0, 0.5f, 0), kWidth, kHeight);
    const Color carPixel = PixelAt(carOnScreen);
    EXPECT_GT(carPixel.r, 0.45f);
    // The material's green is 0.15 / 0.85, about 0.18 of its red. The limit of 0.5 leaves room for
    // lighting, yet ground or sky would fail it.
    EXPECT_LT(carPixel.g, carPixel.r * 0.5f) << "car colour at its projected position";

    const Vector3 groundOnScreen = camera->WorldToScreenPoint({-6, 0, 4}, kWidth, kHeight);
    const Color groundPixel = PixelAt(groundOnScreen);
    EXPECT_GT(groundPixel.g, groundPixel.r * 1.5f) << "ground colour";
    EXPECT_GT(groundPixel.g, groundPixel.b * 1.5f);

    UIRect r;
    ASSERT_TRUE(UILayout::ScreenRect(*text->gameObject, kWidth, kHeight, r));
    int bright = 0;
    // Sky, ground and car all have a channel well under 0.95, so the pixels counted here come from
    // the white text.
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x)
            if (PixelAt(x, y).r > 0.95f && PixelAt(x, y).g > 0.95f && PixelAt(x, y).b > 0.95f) ++bright;
    EXPECT_GT(bright, 100) << "text pixels in the label's rectangle";
}
TEST_F(RendererTest, EmissionShowsOnABlackMaterial) {
    BuildScene();
    // Black reflects no light, so any red that shows up later has to come from the emission.
    carRenderer->material.color = {0, 0, 0, 1};
    Step(1);
    RenderFrame();
    const Vector3 p = camera->WorldToScreenPoint(car->transform()->position() + Vector3(0, 0.5f, 0), kWidth, kHeight);
    EXPECT_LT(PixelAt(p).r, 0.15f) << "a black silhouette stays black";
    carRenderer->material.SetColor("_EmissionColor", {0.9f, 0, 0, 1});
    // Drawn again without a Step: the changed material must count in the next frame by itself.
    RenderFrame();
    EXPECT_GT(PixelAt(p).r, 0.8f) << "the flash shows";
}

TEST_F(RendererTest, TextureOffsetScrollsTheGround) {
    BuildScene();
    auto* ground = GameObject::Find("/Ground")->GetComponent<MeshRenderer>();
    ground->material.mainTexture = "checker";
    // White leaves the texture untinted, so its light and dark squares differ as much as they can.
    ground->material.color = {1, 1, 1, 1};
    ground->material.mainTextureScale = {8, 8};
    Step(1);
    // Projected once for both frames, as neither the camera nor the ground object moves; just the
    // texture shifts under this pixel.
    const Vector3 p = camera->WorldToScreenPoint({-6, 0, 4}, kWidth, kHeight);
    RenderFrame();
    const Color before = PixelAt(p);
    // Half a checker cell of the 8 x 8 tiling moves dark squares onto light ones.
    ground->material.SetTextureOffset("_MainTex", {1.0f / 8, 0});
    RenderFrame();
    EXPECT_GT(Distance(before, PixelAt(p)), 0.2f);
}

TEST_F(RendererTest, InsetCameraDrawsIntoItsCornerAfterTheMainView) {
    BuildScene();
    Camera* mini = MakeInset();
    // Magenta has more red than green, so a spot of the inset left unpainted fails the ground
    // check at the end.
    mini->backgroundColor = {1, 0, 1, 1};
    Step(1);
    RenderFrame();
    // Straight down on the car: its colour fills the middle of the inset.
    const Color centre = PixelAt(static_cast<int>(kWidth * 0.875f), static_cast<int>(kHeight * 0.85f));
    EXPECT_GT(centre.r, 0.5f);
    EXPECT_LT(centre.g, 0.3f);
    // The ground covers the rest of the inset.
    const Color side = PixelAt(static_cast<int>(kWidth * 0.76f), static_cast<int>(kHeight * 0.72f));
    EXPECT_GT(side.g, side.r);
}

TEST_F(RendererTest, TheMainViewUnderAnInsetLooksTheSameShadedOrNot) {
    BuildScene();
    // The car reaches under the inset's corner, with a particle burst over it.
    car->transform()->localScale = {14, 1, 4};
    GameObject* sparks = Make("Sparks", car->transform());
    auto* ps = sparks->AddComponent<ParticleSystem>();
    ps->burstCount = 40;
    ps->Play();
    // Even an inset that keeps the colour paints its framed rectangle over first.
    MakeInset()->clearColor = false;
    Step(1);
    // Particles are advanced once, before both frames. A further Update in between would move
    // them, and the pictures would differ for a reason other than coverInsets.
    renderer_->Update(0.05f);
    renderer_->coverInsets = false;
    RenderFrame();
    // A copy, because the next RenderFrame writes its picture into pixels_.
    const std::vector<uint8_t> shaded = pixels_;
    renderer_->coverInsets = true;
    RenderFrame();
    // Compared byte for byte: leaving out the shading under the inset must not change a single
    // pixel, at its border either.
    EXPECT_EQ(shaded, pixels_);
}

// Both cameras share one walk of the scene: a group merged for the main view still leaves out,
// in an inset that does not show one of its layers, just the leaf on that layer.
TEST_F(RendererTest, AnInsetWithoutOneLayerOfAMergedGroupDrawsTheOtherLeaves) {
    BuildScene();
    // The crate itself has no mesh; it is the parent that makes the two leaves one group. They are
    // 2 wide with centres at x = -1 and 1, so they meet at x = 0, and their tops are at y = 2.5,
    // the height sampled below.
    GameObject* crate = Make("Crate");
    crate->transform()->localPosition = {0, 2, 8};
    auto leaf = [&](const char* name, float x, Color color) {
        GameObject* g = Make(name, crate->transform());
        g->transform()->localPosition = {x, 0, 0};
        g->transform()->localScale = {2, 1, 2};
        auto* r = g->AddComponent<MeshRenderer>();
        r->material.color = color;
        r->material.smoothness = 0;
        return g;
    };
    leaf("Left", -1, {1, 1, 0, 1});
    leaf("Right", 1, {0, 0, 1, 1})->layer = LayerMask::NameToLayer("Minimap");
    Camera* mini = MakeInset();
    // Clears one bit of the mask, so the other layers, the left leaf's and the car's among them,
    // stay visible in the inset.
    mini->cullingMask.value &= ~(1 << LayerMask::NameToLayer("Minimap"));
    Step(1);
    RenderFrame();
    const Color mainRight = PixelAt(camera->WorldToScreenPoint({1, 2.5f, 8}, kWidth, kHeight));
    EXPECT_GT(mainRight.b, 0.5f) << "the main view shows the whole group";
    EXPECT_LT(mainRight.r, 0.3f);
    const Color left = PixelAt(mini->WorldToScreenPoint({-1, 2.5f, 8}, kWidth, kHeight));
    EXPECT_GT(left.r, 0.6f);
    EXPECT_GT(left.g, 0.6f);
    EXPECT_LT(left.b, 0.3f);
    // Where the right leaf was, the inset sees the car under it.
    const Color right = PixelAt(mini->WorldToScreenPoint({0.5f, 2.5f, 8}, kWidth, kHeight));
    EXPECT_GT(right.r, 0.5f);
    EXPECT_LT(right.b, 0.3f);
}

TEST_F(RendererTest, ParticleBurstsFollowPlayCount) {
    BuildScene();
    GameObject* fx = Make("Hit");
    fx->transform()->localPosition = {0, 1.5f, 8};
    // Played on awake with the default burst.
    auto* ps = fx->AddComponent<ParticleSystem>();
    Step(1);
    renderer_->Update(1.0f / 60);
    EXPECT_EQ(renderer_->particles().particles().size(), static_cast<size_t>(ps->burstCount));
    // The renderer must remember which play it has already answered: a second Update without a new
    // Play adds no particles.
    renderer_->Update(1.0f / 60);
    EXPECT_EQ(renderer_->particles().particles().size(), static_cast<size_t>(ps->burstCount)) << "no replay, no burst";
    // Changes the size of the coming burst alone; the 24 particles of the first one are still
    // alive and stay in the count.
    ps->burstCount = 30;
    ps->Play();
    renderer_->Update(1.0f / 60);
    EXPECT_EQ(renderer_->particles().particles().size(), 24u + 30u) << "a replay bursts again";
    // The lambda renders first, so the count is taken from a frame that still has the particles in
    // it.
    const int before = [&] { RenderFrame(); return renderer_->stats().drawCalls; }();
    // 120 updates of 1/60 are two seconds, enough for both bursts to run out.
    for (int i = 0; i < 120; ++i) renderer_->Update(1.0f / 60);
    EXPECT_TRUE(renderer_->particles().particles().empty()) << "they die after their lifetime";
    RenderFrame();
    EXPECT_EQ(renderer_->stats().drawCalls, before - 1) << "the billboards were one draw";
}

TEST_F(RendererTest, ParticlesShowUpToTheViewsEdgeAndCostNothingOutOfIt) {
    BuildScene();
    // The picture and draw count without particles, against which both bursts are measured.
    RenderFrame();
    const std::vector<uint8_t> plain = pixels_;
    const int plainDraws = renderer_->stats().drawCalls;
    // A burst that stays where it starts, behind the camera: nothing of it is drawn.
    const auto burst = [&](Vector3 at) {
        GameObject* fx = Make("Glow");
        fx->transform()->localPosition = at;
        auto* ps = fx->AddComponent<ParticleSystem>();
        ps->startSpeed = 0;
        ps->startSize = 2;
        ps->startColor = {1, 1, 1, 1};
        Step(1);
        renderer_->Update(1.0f / 60);
    };
    // The camera is at z = -4 and looks forward, so z = -12 is 8 units behind it.
    burst({0, 3, -12});
    RenderFrame();
    EXPECT_EQ(renderer_->stats().drawCalls, plainDraws);
    EXPECT_EQ(pixels_, plain);
    // One whose centre is just left of the view: its disc reaches into the picture.
    float x = 0;
    while (camera->WorldToScreenPoint({x, 1.5f, 8}, kWidth, kHeight).x > -12) x -= 0.05f;
    burst({x, 1.5f, 8});
    RenderFrame();
    // One more draw than the plain scene, for the visible burst.
    EXPECT_EQ(renderer_->stats().drawCalls, plainDraws + 1);
    const int y = static_cast<int>(camera->WorldToScreenPoint({x, 1.5f, 8}, kWidth, kHeight).y);
    // The pixels are stored row by row with 4 bytes each, so y * kWidth * 4 is the red byte of the
    // first pixel in row y. Dividing by 255 brings it to the 0 to 1 range of PixelAt.
    EXPECT_GT(PixelAt(0, y).r, static_cast<float>(plain[static_cast<size_t>(y) * kWidth * 4]) / 255.0f + 0.1f)
        << "the glow shows at the edge";
}

TEST_F(RendererTest, DrawCallsDoNotGrowWithCarsSharingAMesh) {
    BuildScene();
    // Sets cars in rows of ten, x from -9 to 9 and each row one unit farther off; with 290 cars
    // the last row is at z = 12 + 28 = 40. Positions start over with each call, so some cars
    // overlap, which does not matter to the counts.
    auto addCars = [&](int n) {
        for (int i = 0; i < n; ++i) {
            GameObject* c = Make("Police");
            c->layer = 10;
            // All in view, so that none is culled.
            c->transform()->localPosition = {static_cast<float>(i % 10) * 2 - 9, 0.5f, 12.0f + static_cast<float>(i / 10)};
            // The colours differ a little from car to car, so a single draw has to carry a colour
            // for each instance.
            c->AddComponent<MeshRenderer>()->material.color = {0.1f, 0.1f, 0.8f + 0.001f * i, 1};
        }
    };
    addCars(10);
    Step(1);
    RenderFrame();
    // Copied, because the next frame brings new statistics to compare with.
    const RenderStats few = renderer_->stats();
    addCars(290);
    Step(1);
    RenderFrame();
    const RenderStats many = renderer_->stats();
    EXPECT_EQ(many.drawCalls, few.drawCalls);
    // 290 more cars add 290 * 2 = 580 instances, while the equal draw count above shows that they
    // joined the existing batches.
    EXPECT_EQ(many.instances - few.instances, 290 * 2) << "each car is one mesh instance and one shadow";

    GameObject* behind = Make("Police");
    behind->layer = 10;
    // 36 units behind the camera at z = -4. The equal total below means that it adds neither a
    // mesh instance nor a shadow.
    behind->transform()->localPosition = {0, 0.5f, -40};
    behind->AddComponent<MeshRenderer>();
    Step(1);
    RenderFrame();
    EXPECT_EQ(renderer_->stats().instances, many.instances) << "a car behind the camera is culled";
}
}  // namespace
