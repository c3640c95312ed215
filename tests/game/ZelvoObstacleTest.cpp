/*
 * Checks how obstacles hurt the cars that overlap them, and which effects and removals go with a
 * hit. The fixture's helpers build cars with a given health and trigger boxes with a given damage,
 * usually both at the origin so that they overlap from the first physics step. Each Step then
 * applies hits, and the tests compare the remaining health with the number of effect copies in the
 * scene. The car and the obstacle have separate effects, so the two counts can differ.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../platform/EngineTestSupport.h"
#include "game/ZelvoCar.h"
#include "game/ZelvoGameController.h"
#include "game/ZelvoObstacle.h"
#include "platform/BoxCollider.h"
#include "platform/MemoryPrefStore.h"
#include "platform/MeshRenderer.h"
#include "platform/Prefs.h"
#include "platform/SceneBuilder.h"
#include "platform/SphereCollider.h"
#include "GameTestSupport.h"

namespace {

class ZelvoObstacleTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        controller = MakeIdleController();
        carHit = Make("CarSpark");
        carHit->SetActive(false);
        barrierHit = Make("Dust");
        barrierHit->SetActive(false);
    }

    // Hides the shared helper of the same name, adding the health and the spark that the tests
    // count.
    ZelvoCar* MakeCar(const std::string& name, Vector3 at, float health) {
        auto* car = ::MakeCar(name, {.position = at});
        car->health = health;
        car->hitEffect = carHit;
        return car;
    }

    ZelvoObstacle* MakeObstacle(Vector3 at, float damage) {
        GameObject* g = Make("Barrier");
        g->transform()->SetPosition(at);
        auto* box = g->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = Vector3(3, 1, 0.8f);
        // The renderer sits on a child, so code that changes the obstacle's colour has to search
        // below its own object.
        GameObject* body = Make("Body", g->transform());
        body->AddComponent<MeshRenderer>()->material.SetColor("_EmissionColor", Color(1, 0.5f, 0, 1));
        auto* obstacle = g->AddComponent<ZelvoObstacle>();
        obstacle->damage = damage;
        // Turns off the random turn so the box keeps the same orientation in each run.
        obstacle->randomRotation = 0;
        return obstacle;
    }

    // Counts objects that share the original's name, leaving out the original itself by pointer.
    static int Copies(const GameObject* original) {
        int n = 0;
        for (const auto& obj : Engine::Get().ActiveScene().Objects())
            if (obj.get() != original && obj->name == original->name) ++n;
        return n;
    }

    ZelvoGameController* controller = nullptr;
    GameObject* carHit = nullptr;
    GameObject* barrierHit = nullptr;
};

TEST_F(ZelvoObstacleTest, CarRestingInAnObstacleLosesDamageAtEveryPhysicsStep) {
    ZelvoCar* pursuer = MakeCar("Police", Vector3(0, 0, 0), 100);
    ZelvoObstacle* barrier = MakeObstacle(Vector3(0, 0, 0), 0.5f);
    barrier->hitEffect = barrierHit;

    // 10 frames of 0.02 s are 10 physics steps; a frame of 0.1 s holds 5 more.
    Step(10, 0.02f);
    // Ten hits of 0.5 take 5 from 100. The long frame below adds five more hits, 2.5 in all, which
    // shows that damage follows physics steps and not frames.
    EXPECT_FLOAT_EQ(pursuer->health, 95);
    EXPECT_EQ(Copies(barrierHit), 10);
    Step(1, 0.1f);
    EXPECT_FLOAT_EQ(pursuer->health, 92.5f);
    EXPECT_EQ(Copies(barrierHit), 15);
    EXPECT_EQ(Copies(carHit), 15);
}

TEST_F(ZelvoObstacleTest, CarHitEffectOnlyWhileTheCarOutlastsTheNextHit) {
    // Health after each hit: 2.5, 1.5, 0.5 -> the third leaves less than one more hit.
    ZelvoCar* pursuer = MakeCar("Police", Vector3(0, 0, 0), 3.5f);
    MakeObstacle(Vector3(0, 0, 0), 1);
    Step(3, 0.02f);
    EXPECT_FLOAT_EQ(pursuer->health, 0.5f);
    // Sparks appear at 2.5 and 1.5, which are above the damage of 1, but not at 0.5, so three hits
    // leave two copies.
    EXPECT_EQ(Copies(carHit), 2);
}

TEST_F(ZelvoObstacleTest, ShieldedPlayerLosesNothingButTheObstacleStillReacts) {
    ZelvoCar* player = MakeCar("Player", Vector3(0, 0, 0), 10);
    player->gameObject->tag = "Player";
    // Marks the car as the player in the controller as well as by tag. Removal on hit depends on
    // the car being the player, since a pursuer leaves the cone standing in the next test.
    controller->playerObject = player;
    player->shieldIsActive = true;
    Ref<ZelvoObstacle> cone = MakeObstacle(Vector3(0, 0, 0), 1);
    cone->removeOnHit = true;
    cone->hitEffect = barrierHit;

    Step(1, 0.02f);

    EXPECT_FLOAT_EQ(player->health, 10);
    EXPECT_EQ(Copies(barrierHit), 1);
    EXPECT_FALSE(cone);
}

TEST_F(ZelvoObstacleTest, RemoveOnHitIgnoresPursuers) {
    ZelvoCar* pursuer = MakeCar("Police", Vector3(0, 0, 0), 100);
    Ref<ZelvoObstacle> cone = MakeObstacle(Vector3(0, 0, 0), 1);
    cone->removeOnHit = true;
    Step(5, 0.02f);
    EXPECT_TRUE(cone);
    // Five hits of 1 prove that the cone was touched all along and still stayed.
    EXPECT_FLOAT_EQ(pursuer->health, 95);
}

TEST_F(ZelvoObstacleTest, ThingsOtherThanCarsPassThrough) {
    GameObject* ball = Make("Ball");
    // A solid collider without a car component: it overlaps the trigger but must not set off a
    // hit.
    ball->AddComponent<SphereCollider>()->radius = 0.5f;
    ZelvoObstacle* barrier = MakeObstacle(Vector3(0, 0, 0), 1);
    barrier->hitEffect = barrierHit;
    Step(5, 0.02f);
    EXPECT_EQ(Copies(barrierHit), 0);
}

TEST_F(ZelvoObstacleTest, ResetColorByNameClearsTheEmission) {
    ZelvoObstacle* barrier = MakeObstacle(Vector3(0, 0, 0), 1);
    // Sent by name, so this also covers the method's registration. The emission starts as orange
    // and has to end as black with full alpha.
    barrier->gameObject->SendMessage("ResetColor");
    const Material& m = barrier->gameObject->GetComponentInChildren<MeshRenderer>()->material;
    EXPECT_EQ(m.GetColor("_EmissionColor"), Color(0, 0, 0, 1));
}

TEST_F(ZelvoObstacleTest, ObstacleTemplatesHurtCarsDrivingThrough) {
    for (const char* path : {"obstacles/ConcreteBarrier", "obstacles/TrafficCone", "obstacles/OilDrum"}) {
        SCOPED_TRACE(path);
        const GameObject* original = Resources::Load(path);
        ASSERT_NE(original, nullptr);
        EXPECT_EQ(original->layer, LayerMask::NameToLayer("Obstacle"));
        auto* box = original->GetComponent<BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isTrigger);
        ASSERT_NE(original->GetComponentInChildren<MeshRenderer>(true), nullptr);

        GameObject* copy = Instantiate(original, Vector3(0, 0, 0), Quaternion(1, 0, 0, 0));
        ZelvoCar* car = MakeCar("Police", Vector3(0, 0, 0), 100);
        Step(1, 0.02f);
        // Only asks for some loss, so each template is free to have its own damage.
        EXPECT_LT(car->health, 100);
        Destroy(car->gameObject);
        Destroy(copy);
        // Lets both removals take effect before the next round. An obstacle left at the origin
        // would hurt the next car and hide a template that does no damage.
        Step(1, 0.02f);
    }
}

}  // namespace
