#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "ClientTestSupport.h"
#include "game/ZelvoCar.h"
#include "platform/Camera.h"
#include "platform/Light.h"
#include "platform/MeshRenderer.h"

// The game's police cars drawn with their plain parts merged into one mesh per body and wheel,
// against the same frame drawn part by part: the same picture up close and in the pack, and a
// draw count that does not grow with the pack.
namespace {
class CarMeshRenderTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        if (IsSkipped()) return;
        GameObject* ground = Make("Ground");
        ground->layer = 8;
        auto* gr = ground->AddComponent<MeshRenderer>();
        gr->mesh = "plane";
        gr->material.mainTexture = "asphalt";
        gr->material.mainTextureScale = {20, 20};
        ground->transform()->localScale = {40, 1, 40};
        Make("Light")->AddComponent<Light>()->transform()->SetEulerAngles({50, 30, 0});
        GameObject* cam = Make("Main Camera");
        cam->tag = "MainCamera";
        camera_ = cam->AddComponent<Camera>();
        // As the game's camera: the cars' minimap blips are for the minimap only.
        camera_->cullingMask.value &= ~(1 << LayerMask::NameToLayer("Minimap"));
    }
    // Cars of the three police templates on a spiral in front of the camera, standing still.
    std::vector<GameObject*> Park(int count, float spacing) {
        const GameObject* templates[] = {Resources::Load("cars/PoliceCar"), Resources::Load("cars/PoliceFast"),
                                         Resources::Load("cars/PoliceHeavy")};
        std::vector<GameObject*> cars;
        for (int i = 0; i < count; ++i) {
            const float a = i * 0.7f, r = 3.0f + i * spacing;
            GameObject* car = Instantiate(templates[i % 3], Vector3(r * std::cos(a), 0, r * std::sin(a) + 10),
                                          EulerToQuaternion(Vector3(0, a * 57.3f, 0)));
            car->GetComponent<ZelvoCar>()->speed = 0;
            cars.push_back(car);
        }
        Engine::Get().Tick(1.0f / 60);
        return cars;
    }
    void LookFrom(Vector3 position, Vector3 euler) {
        camera_->transform()->localPosition = position;
        camera_->transform()->SetEulerAngles(euler);
    }
    // The frame drawn part by part (with every face), then merged; the share of pixels that differ visibly.
    float MergedDifference(const char* name) {
        renderer_->scene().mergeLeaves = false;
        renderer_->scene().topsFromAbove = false;
        RenderFrame();
        const std::vector<uint8_t> plain = pixels_;
        plainDraws_ = renderer_->stats().drawCalls;
        plainVertices_ = renderer_->stats().vertices;
        if (const char* dir = std::getenv("ZELVO_TEST_PNG_DIR")) SavePng((std::string(dir) + "/" + name + "-parts.png").c_str());
        renderer_->scene().mergeLeaves = true;
        renderer_->scene().topsFromAbove = true;
        RenderFrame();
        if (const char* dir = std::getenv("ZELVO_TEST_PNG_DIR")) SavePng((std::string(dir) + "/" + name + "-merged.png").c_str());
        return Difference(plain, pixels_);
    }
    static float Difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        int differing = 0;
        for (size_t i = 0; i < a.size(); i += 4) {
            int most = 0;
            for (size_t c = 0; c < 3; ++c) most = std::max(most, std::abs(a[i + c] - b[i + c]));
            if (most > 24) ++differing;
        }
        return static_cast<float>(differing) / static_cast<float>(a.size() / 4);
    }

    Camera* camera_ = nullptr;
    int plainDraws_ = 0;
    long plainVertices_ = 0;
};

TEST_F(CarMeshRenderTest, CloseUpLooksLikeTheParts) {
    // As the game's camera follows a car.
    std::vector<GameObject*> cars = Park(3, 2.0f);
    LookFrom({0, 9, 2}, {52, 0, 0});
    EXPECT_LT(MergedDifference("close"), 0.0005f);
    EXPECT_LT(renderer_->stats().instances, 3 * 8) << "a car is a few merged instances";

    // A hull turned green on one car and a hull gone from another show at once.
    const std::vector<uint8_t> before = pixels_;
    for (MeshRenderer* r : cars[0]->GetComponentsInChildren<MeshRenderer>())
        if (r->gameObject->name == "Hull") r->material.SetColor("_Color", Color(0.1f, 0.9f, 0.2f, 1));
    cars[1]->transform()->Find("Base/Chasis/Body/Hull")->gameObject->SetActive(false);
    EXPECT_LT(MergedDifference("close-changed"), 0.0005f);
    EXPECT_GT(Difference(before, pixels_), 0.002f) << "the changes are in the picture";
}

TEST_F(CarMeshRenderTest, APackLooksLikeItsPartsWithFlatDraws) {
    // A pack reaching into the fog, where the far cars take their cheaper levels.
    Park(300, 0.35f);
    LookFrom({0, 30, -40}, {35, 0, 0});
    EXPECT_LT(MergedDifference("pack"), 0.005f);
    const int draws = renderer_->stats().drawCalls;
    EXPECT_LT(draws, 40);
    EXPECT_LT(draws, plainDraws_ + 20) << "merged meshes add a few draws, not one per car";
    // llvmpipe shades every vertex on the drawing thread: a body's boxes share their corners.
    EXPECT_LT(renderer_->stats().vertices * 3, plainVertices_);
}
TEST_F(CarMeshRenderTest, AMapFromAboveLooksLikeItsPartsWithFewerFaces) {
    // As the game's minimap, orthographic and straight down, but without the blips over the cars
    // (the ground is a plain mesh there); one car leans as in a turn.
    std::vector<GameObject*> cars = Park(60, 0.4f);
    cars[5]->transform()->Find("Base/Chasis")->SetLocalEulerAngles({0, 0, 10});
    camera_->orthographic = true;
    camera_->orthographicSize = 18;
    LookFrom({0, 60, 10}, {90, 0, 0});
    // The sides of cars tilted by a turn or a skid show as slivers of a pixel or so in the parts.
    EXPECT_LT(MergedDifference("map"), 0.002f);
    const long above = renderer_->stats().triangles;
    // Tilted, the same view needs the sides of every part.
    LookFrom({0, 60, 10}, {80, 0, 0});
    RenderFrame();
    EXPECT_LT(above * 2, renderer_->stats().triangles) << "straight down, the faces that do not point up are left out";
    // The blips (plain cylinders) over the cars, as the game's minimap shows them.
    LookFrom({0, 60, 10}, {90, 0, 0});
    camera_->cullingMask.value = -1;
    EXPECT_LT(MergedDifference("map-blips"), 0.002f);
}

TEST_F(CarMeshRenderTest, FarCarsLookLikeTheirGroupsFromTheSwitchOn) {
    // A row of cars from inside to well beyond the distance where a car turns into one mesh (its body
    // 24 pixels in radius at 1280x720: about 64 units here), each turned another way.
    const GameObject* templates[] = {Resources::Load("cars/PoliceCar"), Resources::Load("cars/PoliceFast"),
                                     Resources::Load("cars/PoliceHeavy")};
    std::vector<GameObject*> cars;
    for (int i = 0; i < 15; ++i) {
        GameObject* car = Instantiate(templates[i % 3], Vector3(-21.0f + 3.0f * static_cast<float>(i), 0, 45.0f + 5.0f * static_cast<float>(i)),
                                      EulerToQuaternion(Vector3(0, 40.0f * static_cast<float>(i), 0)));
        car->GetComponent<ZelvoCar>()->speed = 0;
        cars.push_back(car);
    }
    Engine::Get().Tick(1.0f / 60);
    LookFrom({0, 10, 0}, {9, 0, 0});
    // The frame with each far car's groups drawn one by one, then as one mesh; pixels that differ visibly.
    const auto farDifference = [this](const char* name) {
        renderer_->scene().farCars = false;
        RenderFrame(1280, 720);
        const std::vector<uint8_t> groups = pixels_;
        plainDraws_ = renderer_->stats().instances;
        if (const char* dir = std::getenv("ZELVO_TEST_PNG_DIR")) SavePng((std::string(dir) + "/" + name + "-groups.png").c_str());
        renderer_->scene().farCars = true;
        RenderFrame(1280, 720);
        if (const char* dir = std::getenv("ZELVO_TEST_PNG_DIR")) SavePng((std::string(dir) + "/" + name + "-far.png").c_str());
        return Difference(groups, pixels_) * 1280 * 720;
    };
    // Without their wheels the far cars would differ in about a hundred pixels.
    EXPECT_LT(farDifference("far-row"), 60);
    // Nine cars lie beyond the switch: each is one instance instead of a body and four wheels.
    EXPECT_LE(renderer_->stats().instances, plainDraws_ - 9 * 4);

    // A far car without a wheel, one with a wheel moved and one with a new colour stay right.
    const std::vector<uint8_t> before = pixels_;
    cars[12]->transform()->Find("Base/WheelFL")->gameObject->SetActive(false);
    cars[13]->transform()->Find("Base/WheelRR")->localPosition += Vector3(0, 0, 0.6f);
    for (MeshRenderer* r : cars[14]->GetComponentsInChildren<MeshRenderer>())
        if (r->gameObject->name == "Hull") r->material.SetColor("_Color", Color(0.1f, 0.9f, 0.2f, 1));
    EXPECT_LT(farDifference("far-row-changed"), 60);
    EXPECT_GT(Difference(before, pixels_), 0.0f) << "the changes are in the picture";
}

TEST_F(CarMeshRenderTest, SmallGroupsLeaveOutTheirSliversButNotTheirFaces) {
    // A block under a thin red plate and beside a thin blue board facing the camera, apart so that no
    // face hides another.
    GameObject* sign = Make("Sign");
    const auto part = [sign, this](const char* name, Vector3 at, Vector3 scale, Color color) {
        GameObject* g = Make(name, sign->transform());
        g->transform()->localPosition = at;
        g->transform()->localScale = scale;
        g->AddComponent<MeshRenderer>()->material.color = color;
    };
    part("Block", {0, 0.5f, 0}, {1, 1, 1}, {0.9f, 0.9f, 0.9f, 1});
    part("Plate", {0, 1.3f, 0}, {1.4f, 0.01f, 1.4f}, {0.9f, 0.1f, 0.1f, 1});
    part("Board", {1.2f, 0.6f, 0}, {0.4f, 1.2f, 0.01f}, {0.1f, 0.2f, 0.9f, 1});
    Engine::Get().Tick(1.0f / 60);
    struct Case {
        float distance;
        int level;
    };
    // Up close every face of the three boxes is drawn; at about 16 pixels in radius the plate's and the
    // board's rims (under half a pixel even at the level's largest) are left out, their broad faces kept.
    for (const Case c : {Case{6, 0}, Case{22, 1}}) {
        SCOPED_TRACE(c.distance);
        LookFrom({0, 0.5f * c.distance, -0.87f * c.distance}, {30, 0, 0});
        EXPECT_LT(MergedDifference(c.level == 0 ? "sign-near" : "sign-far") * kWidth * kHeight, 6);
        const long triangles = renderer_->stats().merged[c.level].triangles;
        EXPECT_EQ(triangles, c.level == 0 ? 3 * 12 : 12 + 2 * 4) << "the plate and the board keep their two broad faces";
        const Color plate = PixelAt(camera_->WorldToScreenPoint({0, 1.3f, 0}, kWidth, kHeight));
        EXPECT_GT(plate.r, 0.5f);
        EXPECT_LT(plate.g, 0.3f);
        const Color board = PixelAt(camera_->WorldToScreenPoint({1.2f, 0.6f, 0}, kWidth, kHeight));
        EXPECT_GT(board.b, 0.5f);
        EXPECT_LT(board.r, 0.3f);
    }
}

TEST_F(CarMeshRenderTest, ALeafMovingEveryFrameKeepsDrawingRight) {
    // Each frame's pose is a new merged mesh: old ones make way, and the picture stays right.
    std::vector<GameObject*> cars = Park(1, 0);
    LookFrom({0, 9, 2}, {52, 0, 0});
    Transform* roof = cars[0]->transform()->Find("Base/Chasis/Body/Roof");
    ASSERT_NE(roof, nullptr);
    const Vector3 start = roof->localPosition;
    for (int frame = 0; frame < 300; ++frame) {
        roof->localPosition = start + Vector3(0, 0.001f * static_cast<float>(frame), 0);
        RenderFrame(64, 36);
    }
    EXPECT_LT(MergedDifference("moving"), 0.0005f);
}
}  // namespace
