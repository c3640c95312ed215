/*
 * Checks a spawner that places copies of templates on a ring around a centre object, turned
 * towards it. Templates live in a separate scene, so searching the active scene finds just the
 * copies and the few objects a test makes itself. Most tests fill spawnGroups, switch on
 * isSpawning and step time, while the ground test calls Spawn directly. The centre is either
 * assigned or found by the Player tag, and the ground layers come from the game controller found
 * at start.
 */
#include "game/ZelvoSpawnAroundObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../platform/EngineTestSupport.h"
#include "game/ZelvoGameController.h"
#include "platform/PlaneCollider.h"
#include "platform/Random.h"

namespace {

class ZelvoSpawnAroundObjectTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The field is static and outlives a test, so it is cleared before and after each one to
        // keep a controller from leaking into the next.
        ZelvoSpawnAroundObject::gameController = nullptr;
        Random::InitState(1234);
        spawner = Make("Spawner")->AddComponent<ZelvoSpawnAroundObject>();
    }
    void TearDown() override {
        ZelvoSpawnAroundObject::gameController = nullptr;
        EngineTest::TearDown();
    }

    Ref<GameObject> Template(const std::string& name) {
        return Engine::Get().TemplateScene().CreateObject(name);
    }
    // Matches the start of the name, so a copy is found whatever follows its template's name.
    std::vector<GameObject*> Spawned(const std::string& name) const {
        std::vector<GameObject*> out;
        for (const auto& obj : Engine::Get().ActiveScene().Objects())
            if (obj->name.rfind(name, 0) == 0) out.push_back(obj.get());
        return out;
    }
    // Names of the copies in the order they appeared.
    std::vector<std::string> SpawnOrder() const {
        // Keeps only the first letter, so templates used with this need names that differ in it.
        // Other scene objects must be excluded by name.
        std::vector<std::string> out;
        for (const auto& obj : Engine::Get().ActiveScene().Objects())
            if (obj->name != "Spawner" && obj->name != "Player") out.push_back(obj->name.substr(0, 1));
        return out;
    }

    ZelvoSpawnAroundObject* spawner = nullptr;
};

TEST_F(ZelvoSpawnAroundObjectTest, GroupCyclesItsTemplatesOnItsInterval) {
    SpawnGroup group;
    group.spawnObjects = {Template("A"), Template("B"), Template("C")};
    group.spawnRate = 5;
    spawner->spawnGroups = {group};
    spawner->isSpawning = true;
    struct Check {
        float seconds;
        std::vector<std::string> order;
    };
    // Spawns are due at 0, 5, 10 and 15 s. The row at 4.9 s shows that B does not come early, and
    // the last one that the cycle returns to A after C.
    const Check checks[] = {
        {0.1f, {"A"}}, {4.9f, {"A"}}, {5.2f, {"A", "B"}}, {10.3f, {"A", "B", "C"}}, {15.4f, {"A", "B", "C", "A"}},
    };
    float t = 0;
    for (const Check& c : checks) {
        // Time carries over from row to row, so all rows check one continuous run.
        while (t < c.seconds) {
            Step(1, 0.05f);
            t += 0.05f;
        }
        EXPECT_EQ(SpawnOrder(), c.order) << "after " << c.seconds << " s";
    }
}

TEST_F(ZelvoSpawnAroundObjectTest, NothingSpawnsUntilSwitchedOn) {
    SpawnGroup group;
    group.spawnObjects = {Template("A")};
    spawner->spawnGroups = {group};
    Step(60);
    EXPECT_TRUE(Spawned("A").empty());
    spawner->isSpawning = true;
    Step(1);
    // The first copy comes in the first frame after switching on, without waiting for an interval.
    EXPECT_EQ(Spawned("A").size(), 1u);
}

TEST_F(ZelvoSpawnAroundObjectTest, EmptyGroupIsSkippedAndEmptySlotSkipsOneTurn) {
    SpawnGroup empty;
    SpawnGroup withGap;
    withGap.spawnObjects = {Template("A"), Ref<GameObject>(), Template("C")};
    withGap.spawnRate = 1;
    spawner->spawnGroups = {empty, withGap};
    spawner->isSpawning = true;
    for (int i = 0; i < 70; ++i) Step(1, 0.05f);  // 3.5 s: turns at 0, 1, 2 and 3 s
    // The turn at 1 s falls on the empty slot and is used up without a copy, so C still waits
    // until 2 s and A returns at 3 s. The empty group in front must not stop the second one.
    EXPECT_EQ(SpawnOrder(), (std::vector<std::string>{"A", "C", "A"}));
}

TEST_F(ZelvoSpawnAroundObjectTest, SpawnsLandOnTheRingFacingTheCentre) {
    GameObject* player = Make("Player");
    player->tag = "Player";
    player->transform()->SetPosition({3, 0, -4});
    SpawnGroup group;
    group.spawnObjects = {Template("Cop")};
    // With no interval, 200 frames give the large sample needed to judge both edges of the ring.
    group.spawnRate = 0;
    spawner->spawnGroups = {group};
    spawner->isSpawning = true;
    Step(200);
    const auto copies = Spawned("Cop");
    ASSERT_GE(copies.size(), 100u);
    float nearest = 1e9f, farthest = 0;
    for (GameObject* g : copies) {
        const Vector3 p = g->transform()->position();
        const Vector3 toCentre = Vector3(3, 0, -4) - p;
        const float d = std::sqrt(toCentre.x * toCentre.x + toCentre.z * toCentre.z);
        nearest = std::min(nearest, d);
        farthest = std::max(farthest, d);
        EXPECT_NEAR(p.y, 0, 1e-4f) << "no ground: the centre's height";
        const Vector3 f = g->transform()->forward();
        // The dot product of the forward vector and the unit direction to the centre is 1 only
        // when the copy looks straight at it.
        EXPECT_NEAR(f.x * toCentre.x / d + f.z * toCentre.z / d, 1, 1e-3f) << "faces the player";
    }
    EXPECT_GE(nearest, 10 - 1e-3f);
    EXPECT_LE(farthest, 20 + 1e-3f);
    // The limits above would also hold if all copies stood at one distance. These two checks
    // require that the ring from 10 to 20 is used nearly to both edges.
    EXPECT_LT(nearest, 11);
    EXPECT_GT(farthest, 19);
}

TEST_F(ZelvoSpawnAroundObjectTest, SpawnsDropOntoTheGroundLayersBelow) {
    auto* controller = Make("GameController")->AddComponent<ZelvoGameController>();
    // The mask has one bit per layer, so only Ground counts as ground here.
    controller->groundLayer.value = 1 << LayerMask::NameToLayer("Ground");
    struct Case {
        const char* layer;
        float groundHeight;
        float expected;
    };
    // Ground within reach of the ray, out of its reach, and on a layer that is not ground.
    const Case cases[] = {{"Ground", -2, -2}, {"Ground", 1.5f, 1.5f}, {"Ground", -104, 0}, {"Default", -2, 0}};
    for (const Case& c : cases) {
        GameObject* ground = Make("Ground");
        ground->layer = LayerMask::NameToLayer(c.layer);
        ground->transform()->SetPosition({0, c.groundHeight, 0});
        ground->AddComponent<PlaneCollider>();
        GameObject* centre = Make("Player");
        // Assigned directly because this object has no Player tag to be found by.
        spawner->spawnAroundObject = centre->transform();
        // In the first round this frame also lets the spawner find the controller, and with it the
        // ground mask.
        Step(1);
        spawner->Spawn({Template("Cop")}, 0, {10, 20});
        const auto copies = Spawned("Cop");
        ASSERT_FALSE(copies.empty());
        // Copies from earlier rounds are still in the scene, so the last one is the newest. Where
        // the ray finds no ground, the copy keeps the centre's height of 0.
        EXPECT_NEAR(copies.back()->transform()->position().y, c.expected, 1e-3f) << c.layer << " at " << c.groundHeight;
        Destroy(ground);
        Destroy(centre);
        // Removes this round's ground before the next is made, so that it cannot catch the next
        // ray.
        Step(1);
    }
}

TEST_F(ZelvoSpawnAroundObjectTest, CentreIsFoundByTagAndFoundAgainAfterItIsDestroyed) {
    Step(1);
    EXPECT_FALSE(spawner->spawnAroundObject);
    GameObject* first = Make("Player");
    first->tag = "Player";
    Step(1);
    EXPECT_EQ(spawner->spawnAroundObject.Get(), first->transform());
    Destroy(first);
    // The reference to the destroyed centre no longer holds an object, so the spawner has to
    // search by tag again and can pick up the second player.
    Step(1);
    GameObject* second = Make("Player");
    second->tag = "Player";
    Step(1);
    EXPECT_EQ(spawner->spawnAroundObject.Get(), second->transform());
}

TEST_F(ZelvoSpawnAroundObjectTest, StartFindsTheSceneController) {
    auto* controller = Make("GameController")->AddComponent<ZelvoGameController>();
    Step(1);
    EXPECT_EQ(ZelvoSpawnAroundObject::gameController.Get(), controller);
}

}  // namespace
