/*
 * Checks a gun that fires bullet copies and muzzle flashes from a list of muzzles while the
 * controller's run is on. SetUp builds a turned car with two muzzles and a bullet template whose
 * component logs time and pose when a copy wakes. The tests hold the run back for some frames, set
 * gameStarted, step fixed-length frames and read the shared shot log.
 */
#include "game/CarFireController.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../platform/EngineTestSupport.h"
#include "game/ZelvoGameController.h"
#include "platform/MemoryPrefStore.h"
#include "platform/ParticleSystem.h"
#include "platform/Prefs.h"
#include "platform/Time.h"

namespace {
// Records where and when each bullet copy appeared.
class Shot : public Component {
public:
    struct Record {
        float time;
        Vector3 position;
        Quaternion rotation;
    };
    // Static because the gun makes the copies and the tests hold no pointer to them; it outlives a
    // test, so SetUp clears it.
    static inline std::vector<Record> shots;
    void Awake() override { shots.push_back({Time::time, transform()->position(), transform()->rotation()}); }
};
ZELVO_COMPONENT(Shot);
}  // namespace

class CarFireControllerTest : public EngineTest {
protected:
    ZelvoGameController* controller = nullptr;
    CarFireController* gun = nullptr;
    std::vector<ParticleSystem*> flashes;

    void SetUp() override {
        EngineTest::SetUp();
        Prefs::Use(std::make_unique<MemoryPrefStore>());
        Shot::shots.clear();
        controller = Make("GameController")->AddComponent<ZelvoGameController>();
        GameObject* car = Make("GunCar");
        car->transform()->SetPosition(Vector3(5, 0, 0));
        car->transform()->SetEulerAngles(Vector3(0, 90, 0));
        gun = car->AddComponent<CarFireController>();
        GameObject* bullet = Engine::Get().TemplateScene().CreateObject("Bullet");
        bullet->AddComponent<Shot>();
        gun->prefabbullet = bullet;
        // The car at x = 5 is turned 90 degrees, so these local points land at (7, 1, 0.5) and (7,
        // 1, -0.5): a bullet placed without the car's pose would miss them.
        for (float x : {-0.5f, 0.5f}) {
            GameObject* muzzle = Make("Muzzle", car->transform());
            muzzle->transform()->localPosition = Vector3(x, 1, 2);
            auto* flash = muzzle->AddComponent<ParticleSystem>();
            flash->playOnAwake = false;
            flashes.push_back(flash);
            gun->firepoint.push_back(muzzle);
            gun->effect.push_back(flash);
        }
    }
};

TEST_F(CarFireControllerTest, FiresAVolleyFromEveryMuzzleEveryHalfSecondOfTheRun) {
    const int flashesBefore = flashes[0]->playCount();
    Step(70, 0.03f);
    EXPECT_TRUE(Shot::shots.empty()) << "no shots before the run starts";
    controller->gameStarted = true;
    Step(1, 0.03f);
    ASSERT_EQ(Shot::shots.size(), 2u) << "the first volley comes in the first frame of the run";
    Step(100, 0.03f);
    // 0.5 s falls between 16 frames (0.48 s) and 17 (0.51 s). After the first volley, 100 frames
    // fit five more, so 6 volleys of 2 shots.
    ASSERT_EQ(Shot::shots.size(), 12u) << "a volley every 17 frames of 0.03 s";
    for (size_t i = 2; i < Shot::shots.size(); i += 2) {
        const float gap = Shot::shots[i].time - Shot::shots[i - 2].time;
        EXPECT_GT(gap, 0.5f);
        EXPECT_LT(gap, 0.5f + 0.03f + 1e-4f);
    }
    for (ParticleSystem* flash : flashes) EXPECT_EQ(flash->playCount() - flashesBefore, 6);
}

TEST_F(CarFireControllerTest, BulletsLeaveTheMuzzlesInListOrderWithTheirPose) {
    Step(20, 0.03f);
    controller->gameStarted = true;
    Step(1, 0.03f);
    ASSERT_EQ(Shot::shots.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const Transform* muzzle = gun->firepoint[i]->transform();
        EXPECT_NEAR(glm::length(Shot::shots[i].position - muzzle->position()), 0, 1e-4f);
        // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
        EXPECT_NEAR(std::abs(glm::dot(Shot::shots[i].rotation, muzzle->rotation())), 1, 1e-5f);
    }
}
