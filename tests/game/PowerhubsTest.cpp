/*
 * Drives cars into pickups and checks who collects what. A test places a pickup, runs a frame so
 * that it starts untouched, then calls DriveInto, which moves a car onto it and runs the frame in
 * which the touch is handled. The player's touch raises a counter, stores a key, lights the fire
 * or takes on the shield; an armed trap instead switches off the first pursuer until its time is
 * up. Results are read from the controller, the preferences, the log and the Ref to the pickup,
 * which turns false once the object is destroyed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../platform/EngineTestSupport.h"
#include "economy/PrefKeys.h"
#include "game/Powerhubs.h"
#include "game/ZelvoCar.h"
#include "game/ZelvoGameController.h"
#include "game/ZelvoRemoveAfterTime.h"
#include "platform/Animator.h"
#include "platform/BoxCollider.h"
#include "platform/MemoryPrefStore.h"
#include "platform/MeshRenderer.h"
#include "platform/Prefs.h"
#include "platform/SceneBuilder.h"
#include "platform/SphereCollider.h"
#include "platform/Text.h"
#include "platform/Time.h"
#include "GameTestSupport.h"

namespace {

// Compares the whole text and the level, so the same words logged at another level do not count.
bool LoggedAsError(const std::string& text) {
    for (const LogLine& line : LogSink::Lines())
        if (line.level == LogLevel::Error && line.text == text) return true;
    return false;
}

// A controller that stays idle (no menu entry, no run), a player car and pursuers parked far
// away; tests drive a car into a pickup by moving it there.
class PowerhubsTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        controller = MakeIdleController();
        controller->textKeyCollectval = Make("KeyText")->AddComponent<Text>();
        // 50 units from the origin, where many of the tests put their pickup, so the player
        // touches nothing until it is moved.
        player = MakeCar("Player", Vector3(0, 0, -50));
        player->gameObject->tag = "Player";
        controller->playerObject = player;
    }

    // Hides the shared builder of the same name, hence the :: in the call; the car gets that
    // builder's default solid box.
    static ZelvoCar* MakeCar(const std::string& name, Vector3 at) { return ::MakeCar(name, {.position = at}); }

    // Parks the car inside the pickup and runs one frame of fixed steps.
    void DriveInto(ZelvoCar* car, Powerhubs* pickup) {
        // The car is placed, not driven, since the idle controller has started no run; the one
        // frame of 0.02 s is what lets the overlap be noticed.
        car->transform()->SetPosition(pickup->transform()->position());
        Step(1, 0.02f);
    }

    static Color BodyColor(Ref<Powerhubs>& pickup) {
        return pickup->gameObject->GetComponentInChildren<MeshRenderer>()->material.GetColor("_Color");
    }

    ZelvoGameController* controller = nullptr;
    ZelvoCar* player = nullptr;
};

TEST_F(PowerhubsTest, KeyCollectedWithTwoHeldStoresThreeAndDisappears) {
    Prefs::SetInt(PrefKeys::Key, 2);
    Ref<Powerhubs> key = MakePickup("Key", Vector3(0, 0, 0));
    // The pickup has to live through its first frame here: with two keys held it must not remove
    // itself.
    Step(1, 0.02f);
    ASSERT_TRUE(key);

    DriveInto(player, key.Get());

    EXPECT_EQ(Prefs::GetInt(PrefKeys::Key), 3);
    EXPECT_TRUE(LogSink::Contains("key=3"));
    EXPECT_EQ(controller->textKeyCollectval->text, "3/3");
    EXPECT_FALSE(key);
}

TEST_F(PowerhubsTest, KeyPickupsAtTheCap) {
    Prefs::SetInt(PrefKeys::Key, 2);
    Ref<Powerhubs> lying = MakePickup("Key", Vector3(0, 0, 0));
    Step(1, 0.02f);
    // Raised only after the first pickup has started, as one that starts with 3 keys held removes
    // itself.
    Prefs::SetInt(PrefKeys::Key, 3);

    // Placed with 3 keys held: gone before its first frame.
    Ref<Powerhubs> late = MakePickup("Key", Vector3(20, 0, 0));
    Step(1, 0.02f);
    EXPECT_FALSE(late);

    // Already lying when the third key was taken: stays and ignores the player.
    DriveInto(player, lying.Get());
    EXPECT_TRUE(lying);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::Key), 3);
    EXPECT_FALSE(LogSink::Contains("key=4"));
}

// One row per kind; the pointer to member lets the same loop read a different counter of the
// controller for each row.
struct CounterCase {
    const char* kind;
    int ZelvoGameController::*counter;
    const char* errorLine;  // nullptr: the kind logs nothing
};

TEST_F(PowerhubsTest, CounterPowerUpsRaiseTheirCounterAndDisappear) {
    const CounterCase cases[] = {
        {"rocket", &ZelvoGameController::rockitcount, "rocket"},
        {"bom", &ZelvoGameController::bomcount, nullptr},
        {"frease", &ZelvoGameController::freasecount, "frease"},
    };
    for (const CounterCase& c : cases) {
        SCOPED_TRACE(c.kind);
        LogSink::Clear();
        const int before = controller->*c.counter;
        Ref<Powerhubs> pickup = MakePickup(c.kind, Vector3(0, 0, 0));
        Step(1, 0.02f);
        DriveInto(player, pickup.Get());
        EXPECT_EQ(controller->*c.counter, before + 1);
        EXPECT_FALSE(pickup);
        if (c.errorLine) {
            EXPECT_TRUE(LoggedAsError(c.errorLine));
        }
        // Moves the player off the origin before the next round, whose pickup would otherwise be
        // touched in its very first frame.
        player->transform()->SetPosition(Vector3(0, 0, -50));
        Step(1, 0.02f);
    }
}

TEST_F(PowerhubsTest, FirePickupSetsThePlayerCarOnFire) {
    Ref<Powerhubs> fire = MakePickup("fire", Vector3(0, 0, 0));
    Step(1, 0.02f);
    DriveInto(player, fire.Get());
    EXPECT_TRUE(player->onfire);
    // Time has not moved since the touch frame, so the stored start time has to equal the current
    // time.
    EXPECT_FLOAT_EQ(player->fireStartTime, Time::time);
    EXPECT_TRUE(LoggedAsError("fire"));
    EXPECT_FALSE(fire);
}

TEST_F(PowerhubsTest, ShieldPickupBecomesTheBubbleOnThePlayerCar) {
    Ref<Powerhubs> shield = MakePickup("shield", Vector3(0, 0, 0));
    GameObject* orb = shield->transform()->Find("Body")->gameObject;
    Animator* bubble = orb->AddComponent<Animator>();
    // Off while the orb lies on the ground; the pickup has to switch it on when the player takes
    // it.
    bubble->SetEnabled(false);
    Step(1, 0.02f);

    DriveInto(player, shield.Get());

    ASSERT_TRUE(shield);
    EXPECT_EQ(shield->transform()->parent(), player->transform());
    const Vector3 local = shield->transform()->localPosition;
    EXPECT_FLOAT_EQ(local.x, 0);
    EXPECT_FLOAT_EQ(local.y, 0.76f);
    EXPECT_FLOAT_EQ(local.z, 0);
    EXPECT_TRUE(bubble->enabled());
    EXPECT_EQ(player->shield.Get(), shield->gameObject);
    EXPECT_TRUE(player->shieldIsActive);

    // While the shield runs a second shield pickup stays on the ground.
    Ref<Powerhubs> second = MakePickup("shield", Vector3(20, 0, 0));
    Step(1, 0.02f);
    DriveInto(player, second.Get());
    EXPECT_TRUE(second);
    // No parent means it was not attached to the car; the first bubble keeps its place in
    // player->shield.
    EXPECT_EQ(second->transform()->parent(), nullptr);
    EXPECT_EQ(player->shield.Get(), shield->gameObject);
}

TEST_F(PowerhubsTest, PursuersCollectNothing) {
    ZelvoCar* pursuer = MakeCar("Police", Vector3(30, 0, 30));
    for (const char* kind : {"rocket", "bom", "frease", "fire", "shield", "Key"}) {
        SCOPED_TRACE(kind);
        Ref<Powerhubs> pickup = MakePickup(kind, Vector3(30, 0, 0));
        Step(1, 0.02f);
        DriveInto(pursuer, pickup.Get());
        EXPECT_TRUE(pickup);
        pursuer->transform()->SetPosition(Vector3(30, 0, 30));
        // Removed by the test, since nothing collected it, with a frame to complete the removal
        // before the next kind takes its place.
        Destroy(pickup->gameObject);
        Step(1, 0.02f);
    }
    EXPECT_EQ(controller->rockitcount + controller->bomcount + controller->freasecount, 0);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::Key), 0);
    EXPECT_FALSE(pursuer->onfire);
    // The unarmed freeze pickup among the kinds must not switch the pursuer off.
    EXPECT_TRUE(pursuer->enabled());
}

TEST_F(PowerhubsTest, ArmedTrapFreezesOnlyTheFirstPursuerForItsTime) {
    ZelvoCar* first = MakeCar("Police1", Vector3(40, 0, 0));
    ZelvoCar* second = MakeCar("Police2", Vector3(-40, 0, 0));
    Ref<Powerhubs> trap = MakePickup("frease", Vector3(0, 0, 10), true);
    Step(1, 0.02f);

    DriveInto(first, trap.Get());
    const float frozenAt = Time::time;
    EXPECT_FALSE(first->enabled());
    EXPECT_TRUE(trap->freas);
    EXPECT_EQ(trap->freaseobject.Get(), first->gameObject);
    EXPECT_EQ(BodyColor(trap), Color(0, 0, 1, 1));

    // The first pursuer still stands in the trap; the second arrives at the same point, and one
    // trap holds one car.
    DriveInto(second, trap.Get());
    EXPECT_TRUE(second->enabled());
    EXPECT_EQ(trap->freaseobject.Get(), first->gameObject);

    // Thawed and removed once freastime (10 s) of game time has passed since the first touch.
    while (Time::time < frozenAt + 9.9f) Step(1, 0.02f);
    EXPECT_TRUE(trap);
    EXPECT_FALSE(first->enabled());
    // The loop ended at about 9.9 s; ten more frames add 0.2 s and so pass the 10 s mark with a
    // margin for rounding.
    Step(10, 0.02f);
    EXPECT_FALSE(trap);
    EXPECT_TRUE(first->enabled());
}

TEST_F(PowerhubsTest, PlayerIsNeverFrozenAndCollectsNoArmedTrap) {
    Ref<Powerhubs> trap = MakePickup("frease", Vector3(0, 0, 0), true);
    Step(1, 0.02f);
    DriveInto(player, trap.Get());
    EXPECT_TRUE(player->enabled());
    EXPECT_TRUE(trap);
    // The touch leaves the trap ready: with freas set it would count as holding a car and ignore
    // the pursuers.
    EXPECT_FALSE(trap->freas);
    EXPECT_EQ(controller->freasecount, 0);
    EXPECT_FALSE(LogSink::Contains("frease"));
}

TEST_F(PowerhubsTest, TrapIsRemovedOnTimeWhenItsPursuerWasDestroyed) {
    ZelvoCar* pursuer = MakeCar("Police", Vector3(40, 0, 0));
    Ref<Powerhubs> trap = MakePickup("frease", Vector3(0, 0, 10), true);
    trap->freastime = 1;
    Step(1, 0.02f);
    DriveInto(pursuer, trap.Get());
    ASSERT_TRUE(trap->freas);

    Destroy(pursuer->gameObject);
    Step(1, 0.02f);
    // The Ref empties itself with the car, so the trap has nothing to thaw but must still time
    // out: 60 frames are 1.2 s against a freastime of 1.
    EXPECT_FALSE(trap->freaseobject);
    Step(60, 0.02f);
    EXPECT_FALSE(trap);
}

// A pickup at work outlives the time it was given to lie on the ground: the worn shield stays
// on the car and a trap holding a pursuer lets it go before it goes.
TEST_F(PowerhubsTest, PickupsAtWorkOutliveTheirLifetime) {
    Ref<Powerhubs> shield = MakePickup("shield", Vector3(0, 0, 0));
    shield->gameObject->AddComponent<ZelvoRemoveAfterTime>()->removeAfterTime = 1;
    ZelvoCar* pursuer = MakeCar("Police", Vector3(40, 0, 0));
    Ref<Powerhubs> trap = MakePickup("frease", Vector3(0, 0, 10), true);
    trap->freastime = 3;
    trap->gameObject->AddComponent<ZelvoRemoveAfterTime>()->removeAfterTime = 1;
    // The control case: same lifetime, never touched, so its removal shows that the timers do run.
    Ref<Powerhubs> untouched = MakePickup("rocket", Vector3(0, 0, 30));
    untouched->gameObject->AddComponent<ZelvoRemoveAfterTime>()->removeAfterTime = 1;
    Step(1, 0.02f);
    DriveInto(player, shield.Get());
    DriveInto(pursuer, trap.Get());
    ASSERT_TRUE(player->shieldIsActive);
    ASSERT_FALSE(pursuer->enabled());

    // 1.5 s after the touch is still only half of the trap's 3 s freeze; the 100 frames below
    // bring it to 3.5 s.
    Step(75, 0.02f);  // past the lifetime of 1 s
    EXPECT_FALSE(untouched);
    EXPECT_TRUE(shield) << "the worn shield stays";
    EXPECT_TRUE(trap) << "the trap still holds its pursuer";
    EXPECT_FALSE(pursuer->enabled());
    Step(100, 0.02f);  // past the freeze of 3 s
    EXPECT_FALSE(trap);
    EXPECT_TRUE(pursuer->enabled());
}

// Everything the spawner lays on the ground goes by itself, pickups and obstacles alike.
TEST_F(PowerhubsTest, EveryPickupAndObstacleTemplateExpiresUntouched) {
    for (const char* path : {"pickups/Coin", "pickups/Rocket", "pickups/Fire", "pickups/Bomb", "pickups/Shield",
                             "pickups/Freeze", "pickups/Key", "pickups/FreezeTrap", "obstacles/TrafficCone",
                             "obstacles/OilDrum", "obstacles/ConcreteBarrier"}) {
        SCOPED_TRACE(path);
        const GameObject* original = Resources::Load(path);
        ASSERT_NE(original, nullptr);
        const auto* timer = original->GetComponent<ZelvoRemoveAfterTime>();
        ASSERT_NE(timer, nullptr);
        EXPECT_GE(timer->removeAfterTime, 15) << "long enough to be reached";
        EXPECT_LE(timer->removeAfterTime, 60) << "gone once far behind";
        // Far from the origin and the player, so that nothing but its own timer should take the
        // copy away.
        Ref<GameObject> copy = Instantiate(original, Vector3(200, 0, 200), Quaternion(1, 0, 0, 0));
        // The loop stops within the last 0.1 s before the deadline, where the copy must still
        // exist; three frames of 0.1 s then carry it past. With a lifetime of 15 s it ends between
        // 14.9 and 15.
        const float until = Time::time + timer->removeAfterTime;
        while (Time::time < until - 0.1f) Step(1, 0.1f);
        EXPECT_TRUE(copy);
        Step(3, 0.1f);
        EXPECT_FALSE(copy);
    }
}

TEST_F(PowerhubsTest, TrapOperationsCallableByName) {
    Ref<Powerhubs> trap = MakePickup("frease", Vector3(0, 0, 0));
    // Cyan, so that the white set by SetFrease shows up as a change.
    trap->gameObject->GetComponentInChildren<MeshRenderer>()->material.SetColor("_Color", Color(0, 1, 1, 1));
    // 0.6 s pass, so a _startTime left from the pickup's start would differ from the current time.
    Step(30, 0.02f);

    trap->gameObject->SendMessage("SetFrease");
    EXPECT_TRUE(trap->canfrease);
    EXPECT_FLOAT_EQ(trap->_startTime, Time::time);
    EXPECT_EQ(BodyColor(trap), Color(1, 1, 1, 1));

    Step(30, 0.02f);
    trap->gameObject->SendMessage("Checkfreaseobject");
    // Checkfreaseobject restarts the clock as well, 0.6 s after SetFrease did.
    EXPECT_FLOAT_EQ(trap->_startTime, Time::time);

    // Armed by name, it now freezes a pursuer instead of being collected.
    ZelvoCar* pursuer = MakeCar("Police", Vector3(40, 0, 0));
    Step(1, 0.02f);
    DriveInto(pursuer, trap.Get());
    EXPECT_FALSE(pursuer->enabled());
}

// The expected powername is spelled as in the tests above (bom, frease, Key with a capital), since
// this string tells the kind.
struct TemplateCase {
    const char* path;
    const char* powername;
    bool armed;
};

TEST_F(PowerhubsTest, PickupTemplatesAreTriggersOfTheirKind) {
    const TemplateCase cases[] = {
        {"pickups/Rocket", "rocket", false}, {"pickups/Fire", "fire", false},
        {"pickups/Bomb", "bom", false},      {"pickups/Shield", "shield", false},
        {"pickups/Freeze", "frease", false}, {"pickups/Key", "Key", false},
        {"pickups/FreezeTrap", "frease", true},
    };
    for (const TemplateCase& c : cases) {
        SCOPED_TRACE(c.path);
        const GameObject* original = Resources::Load(c.path);
        ASSERT_NE(original, nullptr);
        EXPECT_EQ(original->layer, LayerMask::NameToLayer("Pickup"));
        auto* sphere = original->GetComponent<SphereCollider>();
        ASSERT_NE(sphere, nullptr);
        EXPECT_TRUE(sphere->isTrigger);
        auto* hub = original->GetComponent<Powerhubs>();
        ASSERT_NE(hub, nullptr);
        EXPECT_EQ(hub->powername, c.powername);
        EXPECT_EQ(hub->canfrease, c.armed);
    }
}

TEST_F(PowerhubsTest, ShieldTemplateGrowsIntoTheBubble) {
    GameObject* copy = Instantiate(Resources::Load("pickups/Shield"), Vector3(0, 0, 0), Quaternion(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    Animator* bubble = copy->GetComponentInChildren<Animator>(true);
    ASSERT_NE(bubble, nullptr);
    EXPECT_FALSE(bubble->enabled());
    // Taken before the pickup is worn; the scale is the world one, so it still compares after the
    // orb hangs below the car.
    const float lyingSize = bubble->transform()->lossyScale().x;
    Step(1, 0.02f);

    player->transform()->SetPosition(Vector3(0, 0, 0));
    // Ten frames rather than one give the bubble's animator time to grow it after the touch.
    Step(10, 0.02f);

    EXPECT_EQ(copy->transform()->parent(), player->transform());
    EXPECT_TRUE(bubble->enabled());
    // The bubble encloses the whole car body.
    EXPECT_GT(bubble->transform()->lossyScale().x, 3 * lyingSize);
}

}  // namespace
