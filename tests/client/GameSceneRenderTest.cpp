#include <gtest/gtest.h>

#include "ClientTestSupport.h"
#include "economy/ZelvoShop.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/MemoryPrefStore.h"
#include "platform/MeshRenderer.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Time.h"

// The real game scene drawn offscreen: the menu, then a run after 5 s of play started by
// pressing the buttons through the pointer, as a player would.
namespace {
class GameSceneRenderTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        if (IsSkipped()) return;
        Prefs::Use(std::make_unique<MemoryPrefStore>());
        ASSERT_TRUE(Engine::Get().LoadSceneNow("ZelvoGame"));
    }
    void Frame(bool held = false) { PointerFrame(held); }
    void Frames(int n) { PointerFrames(n); }
    // Presses and releases the pointer over the button, then lets the page react.
    void Press(const GameObject* button) { PressOn(button, kWidth, kHeight, 30); }
    // Pixels in the element's rectangle that differ clearly from its middle-grey average.
    int Contrast(const GameObject* obj) {
        UIRect r;
        EXPECT_TRUE(UILayout::ScreenRect(*obj, kWidth, kHeight, r));
        return DistinctColors(r);
    }
    static bool Greyish(Color c) {
        const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
        return hi - lo < 0.12f;
    }
};

TEST_F(GameSceneRenderTest, MenuThenARunAfterFiveSeconds) {
    Frames(30);
    RenderFrame();
    ASSERT_GT(DistinctColors(0, 0, kWidth, kHeight), 200) << "the menu is drawn";
    GameObject* play = GameObject::Find("/Canvas/Menu/PlayButton");
    ASSERT_NE(play, nullptr);
    EXPECT_GT(Contrast(GameObject::Find("/Canvas/Menu/PlayButton/Label")), 8) << "the play label is written";

    Press(play);
    ZelvoShop* shop = FindObjectOfType<ZelvoShop>();
    ASSERT_NE(shop, nullptr) << "the play button opens the shop";
    ASSERT_TRUE(shop->buttonSelectItem);
    Press(shop->buttonSelectItem->gameObject);
    if (GameObject* help = GameObject::Find("/Canvas/Help/Panel/CloseButton")) Press(help);
    GameObject* player = GameObject::FindWithTag("Player");
    ASSERT_NE(player, nullptr) << "the run started";

    const double start = Time::timeAsDouble;
    while (Time::timeAsDouble - start < 5.0 && Time::frameCount < 2000) Frame();
    player = GameObject::FindWithTag("Player");
    ASSERT_NE(player, nullptr) << "the player car is still there";
    RenderFrame();
    ASSERT_GT(DistinctColors(0, 0, kWidth, kHeight), 200) << "the run is drawn";

    // The car's biggest part shows its material colour where the camera projects it.
    const MeshRenderer* body = nullptr;
    float biggest = 0;
    for (const MeshRenderer* r : player->GetComponentsInChildren<MeshRenderer>()) {
        const Vector3 s = r->transform()->lossyScale();
        if (r->mesh == "box" && s.x * s.y * s.z > biggest) {
            biggest = s.x * s.y * s.z;
            body = r;
        }
    }
    ASSERT_NE(body, nullptr);
    const Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    const Vector3 top = body->transform()->TransformPoint({0, 0.5f, 0});
    const Vector3 onScreen = cam->WorldToScreenPoint(top, kWidth, kHeight);
    ASSERT_GT(onScreen.z, 0);
    const Color drawn = PixelAt(onScreen), material = body->material.color;
    const Vector3 hue = glm::normalize(Vector3(drawn) + 1e-3f), expected = glm::normalize(Vector3(material) + 1e-3f);
    EXPECT_GT(glm::dot(hue, expected), 0.95f) << "car colour " << drawn.r << "," << drawn.g << "," << drawn.b;

    // The asphalt beside the car, grey and dark.
    const Vector3 beside = cam->WorldToScreenPoint(player->transform()->position() + player->transform()->right() * 6.0f,
                                                   kWidth, kHeight);
    const Color ground = PixelAt(beside);
    EXPECT_TRUE(Greyish(ground)) << ground.r << "," << ground.g << "," << ground.b;
    EXPECT_LT(ground.r, 0.6f);

    EXPECT_GT(Contrast(GameObject::Find("/Canvas/Hud/Score")), 8) << "the score is written";
}
}  // namespace
