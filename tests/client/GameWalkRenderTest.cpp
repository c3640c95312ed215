#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "ClientTestSupport.h"
#include "client/FontAtlas.h"
#include "client/TestAdView.h"
#include "economy/ZelvoShop.h"
#include "game/ZelvoCar.h"
#include "game/ZelvoGameController.h"
#include "platform/Application.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/MemoryPrefStore.h"
#include "platform/MeshRenderer.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/SceneBuilder.h"
#include "platform/Text.h"
#include "platform/Time.h"
#include "platform/Toast.h"
#include "platform/UILayout.h"

// The game walked through as a player, drawn at the game's own size: the garage, a run with
// pursuers, the prize machine and the game over. What a player would call unfinished is
// checked on the picture: black previews, icons over labels, toasts over buttons, pursuers
// missing from the minimap, dark police cars, bars over the player's car.
// With ZELVO_SHOTS=DIR the pictures are kept for a look.
namespace {
constexpr int kW = 1280, kH = 720;

float Luma(Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

class GameWalkRenderTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(font_.Init()) << font_.error();
        Application::isMobilePlatform = false;
        Random::InitState(11);
        Prefs::Use(std::make_unique<MemoryPrefStore>());
        Prefs::SetString("isHelpShow", "true");
        Prefs::SetInt("Money", 3000);
        ASSERT_TRUE(Engine::Get().LoadSceneNow("ZelvoGame"));
        Frames(30);
    }
    void Frame(bool held = false) { PointerFrame(held, kW, kH); }
    void Frames(int n) { PointerFrames(n, kW, kH); }
    void Press(const GameObject* button) { PressOn(button, kW, kH, 40); }
    void Shot(const char* name) {
        RenderFrame(kW, kH);
        Keep(name);
    }
    static UIRect RectOf(const GameObject& g) {
        UIRect r;
        EXPECT_TRUE(UILayout::ScreenRect(g, kW, kH, r)) << g.name;
        return r;
    }
    static bool Shown(const Component* c) { return c && c->isActiveAndEnabled(); }
    // Where a text's first line is inked, as the renderer places it; a text that wraps fills its rectangle.
    UIRect Ink(const Text& t) {
        const UIRect r = RectOf(*t.gameObject);
        const int px = static_cast<int>(std::lround(t.fontSize * std::abs(UILayout::ScreenScale(*t.gameObject, kW, kH).y)));
        float w = font_.Measure(t.text, px, t.bold), h = px * 0.8f;
        if (w > r.width || t.text.find('\n') != std::string::npos) {
            w = r.width;
            h = r.height;
        }
        const int a = static_cast<int>(t.alignment), column = a % 3, row = a / 3;
        const float x = column == 0 ? r.x : column == 1 ? r.x + (r.width - w) * 0.5f : r.x + r.width - w;
        const float y = row == 0 ? r.y + r.height - h : row == 1 ? r.y + (r.height - h) * 0.5f : r.y;
        return {x, y, w, h};
    }
    // The square a symbol sprite takes in its rectangle.
    static UIRect Drawn(const Image& img) {
        UIRect r = RectOf(*img.gameObject);
        if (!img.preserveAspect) return r;
        const float side = std::min(r.width, r.height);
        return {r.x + (r.width - side) * 0.5f, r.y + (r.height - side) * 0.5f, side, side};
    }
    // No icon inside a control the player can see covers one of its labels.
    void ExpectIconsClearOfLabels(const char* page) {
        SCOPED_TRACE(page);
        int controls = 0;
        for (const Button* b : FindObjectsOfType<Button>()) {
            if (!Shown(b)) continue;
            ++controls;
            for (const Image* icon : b->gameObject->GetComponentsInChildren<Image>(false)) {
                if (icon->gameObject == b->gameObject || !Shown(icon) || icon->color.a < 0.05f) continue;
                for (const Text* label : b->gameObject->GetComponentsInChildren<Text>(false)) {
                    if (!Shown(label) || label->text.empty()) continue;
                    EXPECT_FALSE(Drawn(*icon).Overlaps(Ink(*label)))
                        << icon->gameObject->name << " covers \"" << label->text << "\" in " << b->gameObject->name;
                }
            }
        }
        EXPECT_GT(controls, 0);
    }
    // Pixels of the control's rectangle that differ between the two pictures, as a share of it.
    static float Changed(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, const UIRect& r) {
        int changed = 0, total = 0;
        for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(kH, static_cast<int>(r.y + r.height)); ++y)
            for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(kW, static_cast<int>(r.x + r.width)); ++x) {
                const size_t i = (static_cast<size_t>(y) * kW + x) * 4;
                ++total;
                if (std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 24) ++changed;
            }
        return total ? static_cast<float>(changed) / total : 0;
    }
    // A toast is drawn; every control the player can see stays as it was.
    void ExpectToastClearOfControls(const char* page, const std::string& text) {
        SCOPED_TRACE(page);
        Toast::shownAt = -100;
        RenderFrame(kW, kH);
        const std::vector<uint8_t> without = pixels_;
        Toast::Show(text);
        RenderFrame(kW, kH);
        EXPECT_GT(Changed(without, pixels_, {0, 0, kW, kH}), 0.002f) << "the toast is drawn";
        for (const Button* b : FindObjectsOfType<Button>()) {
            if (!Shown(b)) continue;
            const UIRect r = RectOf(*b->gameObject);
            const GameObject* hit = UILayout::Raycast(r.center(), kW, kH);
            bool seen = false;
            for (const Transform* t = hit ? hit->transform() : nullptr; t && !seen; t = t->parent()) seen = t == b->transform();
            if (seen) {
                EXPECT_LT(Changed(without, pixels_, r), 0.01f) << "the toast covers " << b->gameObject->name;
            }
        }
        Toast::shownAt = -100;
    }
    // The place of the bottom banner ad, which these pages may show with, holds none of their controls.
    void ExpectControlsClearOfBanner(const char* page) {
        SCOPED_TRACE(page);
        const UIRect banner = TestAdView::BannerRect(kW, kH);
        for (const Button* b : FindObjectsOfType<Button>()) {
            if (!Shown(b)) continue;
            EXPECT_FALSE(RectOf(*b->gameObject).Overlaps(banner)) << b->gameObject->name << " under the banner";
        }
    }
    ZelvoShop* OpenShop() {
        Press(GameObject::Find("/Canvas/Menu/PlayButton"));
        return FindObjectOfType<ZelvoShop>();
    }
    // The screen point of the top of a car part (behind its middle, clear of a light bar), through a camera.
    static Vector3 TopOf(const GameObject& car, const char* part, const Camera& cam) {
        const Transform* t = car.transform()->Find(part);
        EXPECT_NE(t, nullptr) << part;
        return t ? cam.WorldToScreenPoint(t->TransformPoint({0, 0.5f, -0.38f}), kW, kH) : Vector3(0);
    }

    FontAtlas font_;
};

TEST_F(GameWalkRenderTest, MenuAndGarageShowFinishedControls) {
    Shot("walk-menu.png");
    ExpectIconsClearOfLabels("menu");
    ExpectToastClearOfControls("menu", "Successfully Get 250 Coins for Sign In");

    // The daily page over the menu: no menu control shows through it or takes its pointer.
    Press(GameObject::Find("/Canvas/Menu/DailyButton"));
    GameObject* daily = GameObject::Find("/Canvas/Menu/DailyReward");
    ASSERT_TRUE(daily && daily->activeInHierarchy());
    Frames(30);
    Shot("walk-daily.png");
    const UIRect panel = RectOf(*GameObject::Find("/Canvas/Menu/DailyReward/Base/page/panel/Card"));
    for (const Button* b : FindObjectsOfType<Button>()) {
        if (!Shown(b)) continue;
        const UIRect r = RectOf(*b->gameObject);
        if (!r.Overlaps(panel)) continue;
        const GameObject* hit = UILayout::Raycast(r.center(), kW, kH);
        bool onPage = false;
        for (const Transform* t = hit ? hit->transform() : nullptr; t && !onPage; t = t->parent()) onPage = t == daily->transform();
        EXPECT_TRUE(onPage) << b->gameObject->name << " shows through the daily page";
    }
    Press(GameObject::Find("/Canvas/Menu/DailyReward/Base/page/panel/Card/CloseButton"));

    ZelvoShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(shop->currentIcon.Get(), nullptr);
    Shot("walk-shop.png");
    ExpectIconsClearOfLabels("garage");
    ExpectToastClearOfControls("garage", "Successfully Rewarded 500 Coins");
    const Camera* shopCamera = shop->shopCamera->GetComponent<Camera>();
    ASSERT_NE(shopCamera, nullptr);
    // An unlocked car shows its own paint.
    const GameObject& car = *shop->currentIcon.Get();
    const Color paint = car.transform()->Find("Base/Chasis/Body/Hull")->gameObject->GetComponent<MeshRenderer>()->material.color;
    const Color roof = PixelAt(TopOf(car, "Base/Chasis/Body/Roof", *shopCamera));
    EXPECT_GT(Luma(roof), 0.15f) << "the preview is not black";
    EXPECT_GT(glm::dot(glm::normalize(Vector3(roof) + 1e-3f), glm::normalize(Vector3(paint) + 1e-3f)), 0.9f)
        << "the preview has the car's colour " << roof.r << "," << roof.g << "," << roof.b;

    // A locked car is a black silhouette that still stands out from the showroom behind it.
    Press(shop->buttonNextItem->gameObject);
    RenderFrame(kW, kH);
    Shot("walk-shop-locked.png");
    const GameObject& locked = *shop->currentIcon.Get();
    const Vector3 at = TopOf(locked, "Base/Chasis/Body/Roof", *shopCamera);
    const Color silhouette = PixelAt(at);
    const Color behind = PixelAt(at + Vector3(0, 40, 0));
    EXPECT_LT(Luma(silhouette), 0.08f);
    EXPECT_GT(Luma(behind) - Luma(silhouette), 0.15f) << "the silhouette reads against the backdrop";

    // Back past car 0 to the gift cars, then the dearest car sold for coins: the longest price beside the coin.
    Press(shop->buttonPrevItem->gameObject);
    Press(shop->buttonPrevItem->gameObject);
    EXPECT_EQ(shop->currentItem, 12);
    Shot("walk-shop-gift.png");
    ExpectIconsClearOfLabels("garage, gift car");
    for (int i = 0; i < 3; ++i) Press(shop->buttonPrevItem->gameObject);
    EXPECT_EQ(shop->currentItem, 9);
    Shot("walk-shop-priciest.png");
    ExpectIconsClearOfLabels("garage, dearest car");
    // Each stat's maximum is written once, in its "value/max" text.
    for (const char* stat : {"Speed", "RotateSpeed", "Health", "Damage"}) {
        const Transform* row = shop->transform()->Find(std::string("Base/contant/statisticbar/Stats/") + stat);
        ASSERT_NE(row, nullptr) << stat;
        const std::string value = row->Find("Text")->gameObject->GetComponent<Text>()->text;
        const std::string max = value.substr(value.find('/') + 1);
        for (const Text* t : row->gameObject->GetComponentsInChildren<Text>(false))
            EXPECT_NE(t->text, max) << stat << " repeats its maximum";
    }
    // The store sparkles twinkle on the showroom's frame, clear of every control and text.
    Frames(120);
    int sparkles = 0;
    for (const Ref<GameObject>& s : ZelvoGameController::instance->sparkle) {
        if (!s || !s->activeInHierarchy()) continue;
        ++sparkles;
        const UIRect r = RectOf(*s);
        for (const Button* b : FindObjectsOfType<Button>()) {
            if (!Shown(b)) continue;
            EXPECT_FALSE(r.Overlaps(RectOf(*b->gameObject))) << s->name << " over " << b->gameObject->name;
        }
        for (const Text* t : FindObjectsOfType<Text>()) {
            if (!Shown(t) || t->text.empty()) continue;
            EXPECT_FALSE(r.Overlaps(Ink(*t))) << s->name << " over \"" << t->text << "\"";
        }
    }
    EXPECT_GT(sparkles, 0);

    Press(GameObject::Find("/Canvas/Shop/Base/contant/Tabs/TabPro"));
    Shot("walk-shop-pro.png");
    ExpectIconsClearOfLabels("garage, pro cars");
}

TEST_F(GameWalkRenderTest, RunShowsPursuersClearlyThenThePrizeMachineAndGameOver) {
    ZelvoShop* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    Press(shop->buttonSelectItem->gameObject);
    ZelvoGameController* game = ZelvoGameController::instance.Get();
    ASSERT_TRUE(game && game->gameStarted);
    Frames(60 * 3);
    Press(GameObject::Find("/Canvas/Hud/PauseButton"));
    Shot("walk-pause.png");
    ExpectIconsClearOfLabels("pause page");
    ExpectControlsClearOfBanner("pause page");
    Press(GameObject::Find("/Canvas/Pause/Panel/ResumeButton"));
    ZelvoCar* player = game->playerObject.Get();
    ASSERT_NE(player, nullptr);

    // One pursuer of each kind ahead, a fourth right behind the player with its bar over the car.
    const Vector3 at = player->transform()->position(), ahead = player->transform()->forward(), side = player->transform()->right();
    const Quaternion facing = player->transform()->rotation();
    std::vector<GameObject*> pursuers;
    for (const char* kind : {"cars/PoliceCar", "cars/PoliceFast", "cars/PoliceHeavy"})
        pursuers.push_back(Instantiate(Resources::Load(kind), at + ahead * 9.0f + side * (-6.0f + 6.0f * pursuers.size()), facing));
    GameObject* behind = Instantiate(Resources::Load("cars/PoliceCar"), at - ahead * 3.4f, facing);
    for (GameObject* p : pursuers) p->GetComponent<ZelvoCar>()->speed = 0;
    behind->GetComponent<ZelvoCar>()->speed = 0;
    player->speed = 0;
    Frame();
    Shot("walk-run.png");
    ExpectControlsClearOfBanner("run");
    ExpectToastClearOfControls("run", "Successfully Rewarded 3 Keys");

    const Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    const Camera* map = GameObject::Find("/Canvas/Hud/MiniMap/MiniMapCamera")->GetComponent<Camera>();
    ASSERT_NE(map, nullptr);
    for (GameObject* p : pursuers) {
        SCOPED_TRACE(p->name);
        // The police paint reads from above: the roof is light, not a dark box.
        const Vector3 roofAt = TopOf(*p, "Base/Chasis/Body/Roof", *cam);
        EXPECT_GT(Luma(PixelAt(roofAt)), 0.55f);
        // Each pursuer is a blip on the minimap.
        const Vector3 onMap = map->WorldToScreenPoint(p->transform()->position(), kW, kH);
        const Color dot = PixelAt(onMap);
        EXPECT_TRUE(dot.r > 0.8f && dot.g < 0.5f && dot.b < 0.5f) << "on the minimap " << dot.r << "," << dot.g << "," << dot.b;
    }
    // The bar of the car behind is faint where it crosses the player's car.
    const ZelvoCar* chaser = behind->GetComponent<ZelvoCar>();
    ASSERT_TRUE(chaser->healthBarFill && chaser->healthBarFill->gameObject->activeInHierarchy());
    const UIRect bar = RectOf(*chaser->healthBarFill->gameObject);
    const Vector3 carTop = cam->WorldToScreenPoint(player->transform()->position() + Vector3(0, 1.4f, 0), kW, kH);
    ASSERT_TRUE(bar.Contains({carTop.x, bar.center().y})) << "the fixture puts the bar over the player's car";
    const Color overCar = PixelAt(static_cast<int>(carTop.x), static_cast<int>(bar.center().y));
    EXPECT_GT(Distance(overCar, chaser->healthBarFill->color), 0.3f) << "the bar hides the player's car";

    // Every pickup and obstacle in a row ahead, as a player meets them.
    {
        int i = 0;
        for (const char* kind : {"pickups/Coin", "pickups/Key", "pickups/Shield", "pickups/Fire", "pickups/Rocket", "pickups/Bomb",
                                 "pickups/Freeze", "pickups/FreezeTrap", "obstacles/TrafficCone", "obstacles/OilDrum",
                                 "obstacles/ConcreteBarrier"}) {
            Instantiate(Resources::Load(kind), at + ahead * (14.0f + 4.0f * (i / 6)) + side * (-10.0f + 4.0f * (i % 6)), facing);
            ++i;
        }
        Frame();
        Shot("walk-pickups.png");
    }
    // A pursuer whose bar falls where the minimap is: the minimap covers the bar as it covers the car.
    const UIRect mapRect{map->rect.x * kW, map->rect.y * kH, map->rect.z * kW, map->rect.w * kH};
    GameObject* under = nullptr;
    for (int i = 0; i < 400 && !under; ++i) {
        const Vector3 spot = at + ahead * (4.0f + 1.5f * (i / 20)) + side * (1.5f * (i % 20));
        if (mapRect.Contains(Vector2(cam->WorldToScreenPoint(spot + Vector3(0, 3, 0), kW, kH)))) {
            under = Instantiate(Resources::Load("cars/PoliceCar"), spot, facing);
            under->GetComponent<ZelvoCar>()->speed = 0;
        }
    }
    ASSERT_NE(under, nullptr);
    Frame();
    ASSERT_TRUE(under->GetComponent<ZelvoCar>()->healthBar->gameObject->activeInHierarchy());
    RenderFrame(kW, kH);
    const std::vector<uint8_t> withBar = pixels_;
    under->GetComponent<ZelvoCar>()->healthBar->gameObject->SetActive(false);
    RenderFrame(kW, kH);
    EXPECT_LT(Changed(withBar, pixels_, mapRect), 0.001f) << "a bar is drawn over the minimap";
    Destroy(under);

    // Death with three keys: the continue page, then the prize machine, then the game over.
    Prefs::SetInt("Key", 3);
    for (GameObject* p : pursuers) Destroy(p);
    Destroy(behind);
    player->ChangeHealth(-player->health);
    Frames(120);
    Shot("walk-continue.png");
    ExpectIconsClearOfLabels("continue page");
    ExpectControlsClearOfBanner("continue page");
    Press(GameObject::Find("/Canvas/ContinuePage/Panel/CloseButton"));
    Frames(60);
    Shot("walk-prize.png");
    ExpectIconsClearOfLabels("prize machine");
    for (const char* box : {"Box0", "Box3", "Box4"}) Press(GameObject::Find(std::string("/Canvas/PrizeMachine/Panel/Boxes/") + box));
    Frames(120);
    Shot("walk-prize-empty.png");
    ExpectIconsClearOfLabels("prize machine without keys");
    ExpectControlsClearOfBanner("prize machine without keys");
    Press(GameObject::Find("/Canvas/PrizeMachine/Panel/NoThanks"));
    Frames(60 * 4);
    Shot("walk-gameover.png");
    ExpectIconsClearOfLabels("game over");
    ExpectControlsClearOfBanner("game over");
    ExpectToastClearOfControls("game over", "Successfully Rewarded 200 Coins");
}
}  // namespace
