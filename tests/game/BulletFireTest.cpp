/*
 * Checks how a bullet flies, expires and damages cars, using a started run and simple colliders
 * built in code. The fixture supplies a controller and a player car far from the origin, while
 * helpers make parked pursuers, bullets and effect templates. Most hit tests place a bullet on a
 * target, step a frame and read health, the log and the number of effects spawned. Tests with
 * several cases reset the engine and call SetUp again, so each case starts from a new world.
 */
#include "game/BulletFire.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../platform/EngineTestSupport.h"
#include "GameTestSupport.h"
#include "game/ZelvoCar.h"
#include "game/ZelvoGameController.h"
#include "game/ZelvoObstacle.h"
#include "platform/BoxCollider.h"
#include "platform/MemoryPrefStore.h"
#include "platform/MeshRenderer.h"
#include "platform/Prefs.h"
#include "platform/SphereCollider.h"

namespace {
// Counts the effect copies that come to life. The counter is static and survives an engine reset,
// so SetUp has to zero it.
class BulletSpawned : public Component {
public:
    static inline int count = 0;
    void Awake() override { ++count; }
};
ZELVO_COMPONENT(BulletSpawned);
}  // namespace

// A started run with a player car and bullets built in code.
class BulletFireTest : public GameTest {
protected:
    ZelvoGameController* controller = nullptr;
    ZelvoCar* player = nullptr;

    // Must be able to build everything from an empty engine, because tests call it again after
    // Engine::Reset. The player stands at z 50, out of reach of bullets near the origin.
    void SetUp() override {
        GameTest::SetUp();
        BulletSpawned::count = 0;
        GameObject* gc = Make("GameController");
        gc->tag = "GameController";
        controller = gc->AddComponent<ZelvoGameController>();
        controller->gameStarted = true;
        controller->groundObject = Make("Ground");
        player = MakeCar("Player", Vector3(0, 0, 50));
        player->gameObject->tag = "Player";
        controller->playerObject = player;
    }

    // The cars are parked and do not avoid obstacles, so they stay where a test puts them and
    // contacts depend on the given positions alone.
    static ZelvoCar* MakeCar(const std::string& name, Vector3 at) {
        auto* car = ::MakeCar(name, {.position = at, .trigger = true, .parked = true, .boxSize = Vector3(1.8f, 1.4f, 4)});
        car->avoidObstacles = false;
        car->chaseAngleRange = Vector2(180, 180);
        return car;
    }

    // The default speed of zero leaves the bullet where it is placed, so a hit test does not
    // depend on flight.
    BulletFire* MakeBullet(Vector3 at, float speed = 0, bool forward = false) {
        GameObject* g = Make("Bullet");
        g->transform()->SetPosition(at);
        g->AddComponent<SphereCollider>()->isTrigger = true;
        // A non-black emission gives the ResetColor test something to clear.
        g->AddComponent<MeshRenderer>()->material.emissionColor = Color(1, 0.5f, 0, 1);
        auto* b = g->AddComponent<BulletFire>();
        b->speed = speed;
        b->autoForward = forward;
        return b;
    }

    // The original lives in the template scene and does not add to the count; the cases below that
    // expect zero effects rely on this.
    static GameObject* CountedTemplate() {
        GameObject* t = Engine::Get().TemplateScene().CreateObject("Spark");
        t->AddComponent<BulletSpawned>();
        return t;
    }
};

TEST_F(BulletFireTest, FliesBackwardsUnlessAutoAndExpiresAfterFiveSeconds) {
    struct Case { float speed; bool forward; float expectedZ; };
    for (const Case& c : {Case{10, false, -10}, Case{10, true, 10}, Case{0, false, 0}}) {
        Engine::Reset();
        SetUp();
        BulletFire* b = MakeBullet(Vector3(0, 0, 0), c.speed, c.forward);
        Ref<GameObject> ref(b->gameObject);
        // 50 frames of 0.02 s make one second, so speed 10 moves the bullet 10 units, towards
        // negative z unless forward is set.
        Step(50, 0.02f);
        EXPECT_NEAR(b->transform()->position().z, c.expectedZ, 1e-3f) << "speed " << c.speed;
        Step(198, 0.02f);  // 4.96 s
        EXPECT_TRUE(ref);
        // Brings the total to 253 frames, or 5.06 s, just past the five-second lifetime. The
        // unmoving bullet shows that expiry does not depend on speed.
        Step(5, 0.02f);
        EXPECT_FALSE(ref) << "speed " << c.speed;
    }
}

TEST_F(BulletFireTest, HitsAPursuerOnceAndIsRemoved) {
    ZelvoCar* police = MakeCar("Police", Vector3(0));
    police->hitEffect = CountedTemplate();
    // Starts well away from the car so that the first frame passes without contact; the bullet is
    // then moved into the car for a single hit.
    BulletFire* b = MakeBullet(Vector3(20, 0, 0));
    b->hitEffect = CountedTemplate();
    Ref<GameObject> ref(b->gameObject);
    Step(1, 0.02f);
    b->transform()->SetPosition(Vector3(0.5f, 0.5f, 0));
    Step(1, 0.02f);
    EXPECT_FLOAT_EQ(police->health, 9);
    EXPECT_EQ(LogSink::Count("firehit"), 1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(BulletSpawned::count, 2) << "the car's hit effect and the bullet's own";
}

TEST_F(BulletFireTest, CarHitEffectOnlyWhileThePursuerKeepsMoreThanTheDamage) {
    struct Case { float health; int effects; };
    // One hit costs 1. Health 3 drops to 2, which is more than the damage, so the effect appears;
    // health 2 drops to 1, which is not, so it does not. The bullet has no effect of its own here,
    // so the count is the car's alone.
    for (const Case& c : {Case{3, 1}, Case{2, 0}, Case{1, 0}}) {
        Engine::Reset();
        SetUp();
        ZelvoCar* police = MakeCar("Police", Vector3(0));
        police->health = c.health;
        police->hitEffect = CountedTemplate();
        Step(1, 0.02f);
        MakeBullet(Vector3(0, 0.5f, 0));
        Step(1, 0.02f);
        EXPECT_FLOAT_EQ(police->health, c.health - 1);
        EXPECT_EQ(BulletSpawned::count, c.effects) << "health " << c.health;
    }
}

TEST_F(BulletFireTest, PassesThroughThePlayerObstaclesAndPickups) {
    GameObject* obstacle = Make("Obstacle");
    obstacle->transform()->SetPosition(Vector3(10, 0, 0));
    obstacle->AddComponent<BoxCollider>()->isTrigger = true;
    obstacle->AddComponent<ZelvoObstacle>()->damage = 0;
    Step(1, 0.02f);
    BulletFire* intoPlayer = MakeBullet(player->transform()->position());
    BulletFire* intoObstacle = MakeBullet(Vector3(10, 0, 0));
    Ref<GameObject> a(intoPlayer->gameObject), b(intoObstacle->gameObject);
    // Ten frames of continued overlap show that the bullets are neither used up nor do harm later
    // on.
    Step(10, 0.02f);
    EXPECT_FLOAT_EQ(player->health, 10);
    EXPECT_TRUE(a);
    EXPECT_TRUE(b);
    EXPECT_FALSE(LogSink::Contains("firehit"));
}

TEST_F(BulletFireTest, OneBulletDamagesOnlyTheFirstOfTwoOverlappingPursuers) {
    ZelvoCar* first = MakeCar("First", Vector3(0));
    // Cars 1.8 wide with centres 2 apart leave a gap of 0.2, and the bullet is placed in the
    // middle of it.
    ZelvoCar* second = MakeCar("Second", Vector3(2, 0, 0));  // apart, both within the bullet's reach
    Step(1, 0.02f);
    MakeBullet(Vector3(1, 0.5f, 0));
    Step(1, 0.02f);
    // The sum is checked because the order of the two contacts is not fixed: 20 in total less a
    // single damage of 1, whichever car took it.
    EXPECT_FLOAT_EQ(first->health + second->health, 19);
    EXPECT_EQ(LogSink::Count("firehit"), 1);
}

TEST_F(BulletFireTest, ResetColorByNameClearsTheEmission) {
    BulletFire* b = MakeBullet(Vector3(0));
    // Invoked by its name as a string, so renaming the method would break this call at run time
    // and not at compile time.
    ASSERT_TRUE(b->Call("ResetColor"));
    // The colour is cleared to black while alpha stays at 1.
    EXPECT_EQ(b->GetComponent<MeshRenderer>()->material.GetColor("_EmissionColor"), Color(0, 0, 0, 1));
}
