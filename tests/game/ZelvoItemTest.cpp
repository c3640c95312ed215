/*
 * Checks what a pickup does when a car touches it: it adds score or messages a tagged object, can
 * leave a copy of an effect, and then disappears. The fixture supplies an idle controller, a
 * distant player car and an inactive effect object. A test places its items, steps one frame so
 * they can start up, then moves a car onto them and steps again. Outcomes are read from the
 * controller's score, the probe and the scene's object list, while a Ref that has turned false
 * shows that the item was destroyed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../platform/EngineTestSupport.h"
#include "game/ZelvoCar.h"
#include "game/ZelvoGameController.h"
#include "game/ZelvoItem.h"
#include "platform/BoxCollider.h"
#include "platform/FieldCodecs.h"
#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/SceneBuilder.h"
#include "platform/SphereCollider.h"
#include "GameTestSupport.h"

namespace {

// Receives whatever a pickup sends, to see the message and its argument as delivered.
class PickupProbe : public Component {
public:
    // Keeps each delivery, so comparing with a one-element vector catches a message sent twice as
    // well as a wrong argument.
    std::vector<float> received;
    void Boost(float value) { received.push_back(value); }
    // Registers the method under its string name, which is how an item's touchFunction refers to
    // it.
    static void Describe(Fields<PickupProbe>& f) { f.message("Boost", &PickupProbe::Boost); }
};
ZELVO_COMPONENT(PickupProbe);

class ZelvoItemTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        controller = MakeIdleController();
        // Parked 50 units from the origin so that no item is touched before DriveInto moves the
        // car.
        player = MakeCar("Player", Vector3(0, 0, -50));
        player->gameObject->tag = "Player";
        controller->playerObject = player;
        effect = Make("Sparkle");
        effect->SetActive(false);
    }

    static ZelvoCar* MakeCar(const std::string& name, Vector3 at) { return ::MakeCar(name, {.position = at}); }

    // Leaves the item's own fields at their defaults. Tests that need other values set them before
    // the next Step, so the item starts up with them.
    ZelvoItem* MakeItem(Vector3 at) {
        GameObject* g = Make("Coin");
        g->transform()->SetPosition(at);
        auto* sphere = g->AddComponent<SphereCollider>();
        sphere->isTrigger = true;
        sphere->radius = 0.9f;
        return g->AddComponent<ZelvoItem>();
    }

    // Places the car directly instead of driving it, then runs one 0.02 s frame so the overlap
    // with the trigger is noticed.
    void DriveInto(ZelvoCar* car, Vector3 at) {
        car->transform()->SetPosition(at);
        Step(1, 0.02f);
    }

    // Recognises copies by the name they share with the original, which is itself left out by
    // pointer.
    int CopiesOfEffect() const {
        int n = 0;
        for (const auto& obj : Engine::Get().ActiveScene().Objects())
            if (obj.get() != effect && obj->name == effect->name) ++n;
        return n;
    }

    ZelvoGameController* controller = nullptr;
    ZelvoCar* player = nullptr;
    GameObject* effect = nullptr;
};

TEST_F(ZelvoItemTest, DefaultCoinAddsItsScoreToTheController) {
    Ref<ZelvoItem> coin = MakeItem(Vector3(0, 0, 0));
    // The item looks up the controller during this frame. The reference is static, so one lookup
    // serves all items.
    Step(1, 0.02f);
    EXPECT_EQ(ZelvoItem::gameController.Get(), controller);

    DriveInto(player, Vector3(0, 0, 0));

    EXPECT_EQ(controller->score, 100);
    EXPECT_FALSE(coin);
}

TEST_F(ZelvoItemTest, CoinTemplateIsAScorePickup) {
    const GameObject* original = Resources::Load("pickups/Coin");
    ASSERT_NE(original, nullptr);
    EXPECT_EQ(original->layer, LayerMask::NameToLayer("Pickup"));
    ASSERT_NE(original->GetComponent<SphereCollider>(), nullptr);
    EXPECT_TRUE(original->GetComponent<SphereCollider>()->isTrigger);
    Ref<GameObject> coin = Instantiate(original, Vector3(5, 0, 5), Quaternion(1, 0, 0, 0));
    Step(1, 0.02f);

    DriveInto(player, Vector3(5, 0, 5));

    EXPECT_EQ(controller->score, 100);
    EXPECT_FALSE(coin);
}

TEST_F(ZelvoItemTest, MessageGoesToTheObjectWithTheTargetTag) {
    GameObject* receiver = Make("Booster");
    receiver->tag = "Respawn";
    auto* probe = receiver->AddComponent<PickupProbe>();
    Ref<ZelvoItem> item = MakeItem(Vector3(0, 0, 0));
    item->touchFunction = "Boost";
    item->functionParameter = 2.5f;
    item->functionTarget = "Respawn";
    item->pickupEffect = effect;
    item->randomRotation = 0;
    Step(1, 0.02f);

    DriveInto(player, Vector3(0, 0, 0));

    EXPECT_EQ(probe->received, std::vector<float>{2.5f});
    // The message went to the tagged receiver instead of the controller, so the default score is
    // not added.
    EXPECT_EQ(controller->score, 0);
    EXPECT_EQ(CopiesOfEffect(), 1);
    EXPECT_FALSE(item);
}

TEST_F(ZelvoItemTest, EmptyTouchFunctionOnlyShowsTheEffect) {
    Ref<ZelvoItem> item = MakeItem(Vector3(3, 0, 4));
    item->touchFunction = "";
    item->pickupEffect = effect;
    Step(1, 0.02f);

    DriveInto(player, Vector3(3, 0, 4));

    EXPECT_EQ(controller->score, 0);
    ASSERT_EQ(CopiesOfEffect(), 1);
    for (const auto& obj : Engine::Get().ActiveScene().Objects())
        if (obj.get() != effect && obj->name == effect->name) {
            const Vector3 p = obj->transform()->position();
            EXPECT_FLOAT_EQ(p.x, 3);
            EXPECT_FLOAT_EQ(p.z, 4);
        }
    EXPECT_FALSE(item);
}

TEST_F(ZelvoItemTest, OnlyTheControllersPlayerCarPicksUp) {
    ZelvoCar* pursuer = MakeCar("Police", Vector3(20, 0, 0));
    // Tagged like the player but not the controller's car.
    ZelvoCar* impostor = MakeCar("Impostor", Vector3(-20, 0, 0));
    impostor->gameObject->tag = "Player";
    Ref<ZelvoItem> coin = MakeItem(Vector3(0, 0, 0));
    Step(1, 0.02f);

    // The pursuer stays on the coin while the impostor arrives, so the coin has to refuse both at
    // once.
    DriveInto(pursuer, Vector3(0, 0, 0));
    DriveInto(impostor, Vector3(0, 0, 0));
    EXPECT_TRUE(coin);
    EXPECT_EQ(controller->score, 0);

    // Before the run there is no live player car: nothing happens either.
    controller->playerObject = nullptr;
    DriveInto(player, Vector3(0, 0, 0));
    EXPECT_TRUE(coin);
}

TEST_F(ZelvoItemTest, RandomTurnStaysWithinTheSpread) {
    // A fixed seed repeats the same 20 turns on each run, so the check for a visible turn cannot
    // pass or fail by luck.
    Random::InitState(7);
    std::vector<Ref<ZelvoItem>> items;
    for (int i = 0; i < 20; ++i) {
        ZelvoItem* item = MakeItem(Vector3(10.0f * i, 0, 100));
        item->randomRotation = 30;
        // Starting at 90 degrees shows that the turn is added to the existing heading. With a
        // spread of 30 the result stays between 60 and 120, clear of the wrap at 360.
        item->transform()->SetEulerAngles(Vector3(0, 90, 0));
        items.push_back(item);
    }
    Step(1, 0.02f);
    bool turned = false;
    for (auto& item : items) {
        const Vector3 e = item->transform()->eulerAngles();
        float delta = e.y - 90;
        EXPECT_LE(std::abs(delta), 30.001f);
        // An up vector still pointing up means the item turned about the vertical axis only.
        EXPECT_NEAR(item->transform()->up().y, 1, 1e-4);
        if (std::abs(delta) > 1) turned = true;
    }
    // Without this, items that never turned would pass, since a delta of 0 is within the spread.
    EXPECT_TRUE(turned);
}

}  // namespace
