/*
 * Tests cars frame by frame: steering, pursuit with feelers, ground following, contact damage,
 * death and revival, and the shield and fire timers. The CarTest fixture sets up a controller
 * whose run has already begun and builds parked cars, so a test gives a car just the motion it
 * needs. Derived fixtures add a pursuer facing a placed player, a player that has just died, or
 * timer displays. A car's start runs in the first Step after it is made, so values such as health
 * and chaseAngleRange are set before that Step and results are read after it.
 */
#include "game/ZelvoCar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../platform/EngineTestSupport.h"
#include "GameTestSupport.h"
#include "game/BulletFire.h"
#include "game/CarFireController.h"
#include "game/GameContinuePanel.h"
#include "game/ZelvoGameController.h"
#include "game/ZelvoObstacle.h"
#include "platform/Animator.h"
#include "platform/BoxCollider.h"
#include "platform/Image.h"
#include "platform/MemoryPrefStore.h"
#include "platform/MeshRenderer.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/SceneBuilder.h"
#include "platform/Text.h"
#include "platform/TextFormat.h"
#include "platform/Time.h"

namespace {
// Counts the copies of a template that were created in the scene.
class CarSpawned : public Component {
public:
    // Shared by the copies, as the car code makes them and the tests hold no pointer to them;
    // SetUp sets it back to 0.
    static inline int count = 0;
    void Awake() override { ++count; }
};
ZELVO_COMPONENT(CarSpawned);

const Color kBlack(0, 0, 0, 1);
constexpr int kGround = 8;

// Folds the 0 to 360 degrees of eulerAngles into -180 to 180, so a car turned slightly left reads
// -10 and not 350.
float Yaw(const Transform* t) { return Mathf::DeltaAngle(0, t->eulerAngles().y); }
float LocalYaw(const Transform* t) { return Mathf::DeltaAngle(0, t->localEulerAngles().y); }
}  // namespace

// A run in progress: a started controller with an active ground plane, and cars built in code.
class CarTest : public EngineTest {
protected:
    ZelvoGameController* controller = nullptr;
    GameObject* ground = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        Prefs::Use(std::make_unique<MemoryPrefStore>());
        Random::InitState(7);
        CarSpawned::count = 0;
        GameObject* gc = Make("GameController");
        gc->tag = "GameController";
        controller = gc->AddComponent<ZelvoGameController>();
        controller->groundLayer.value = 1 << kGround;
        controller->startDelay = 0;
        controller->gameStarted = true;
        ground = Make("Ground");
        // A mesh with no collider: what matters to the cars is that groundObject is active, which
        // makes them keep their height.
        ground->AddComponent<MeshRenderer>()->mesh = "plane";
        controller->groundObject = ground;
    }

    // A car standing still at the position, facing yaw degrees; a pursuer unless made the player.
    ZelvoCar* MakeCar(const std::string& name, Vector3 position, float yaw = 0, bool player = false) {
        // Trigger boxes 4 long put the nose 2 ahead of the origin, and the centre at 0.7, half the
        // height of 1.4, puts the bottom at y = 0.
        auto* car = ::MakeCar(name, {.position = position, .yaw = yaw, .player = player,
                                     .layer = player ? "Player" : "Police", .trigger = true, .parked = true,
                                     .withBody = true, .boxSize = Vector3(1.8f, 1.4f, 4), .boxCenter = Vector3(0, 0.7f, 0)});
        // Being the player hangs on this pointer, so making a second player takes the role from
        // the first.
        if (player) controller->playerObject = car;
        return car;
    }

    // A template whose copies are counted by CarSpawned.
    static GameObject* CountedTemplate(const std::string& name) {
        // Lives in the template scene, where it is not counted itself, so the count starts at 0
        // and rises by one per copy.
        GameObject* t = Engine::Get().TemplateScene().CreateObject(name);
        t->AddComponent<CarSpawned>();
        return t;
    }
};

// ---- motion ---------------------------------------------------------------------------------

TEST_F(CarTest, FullSteeringTurnsRotateSpeedDegreesPerSecond) {
    controller->SetEnabled(false);  // nobody else steers the car
    ZelvoCar* car = MakeCar("Car", Vector3(0), 0, true);
    car->rotateSpeed = 200;
    Step(1);
    struct Case { float direction; float expectedYaw; };
    for (const Case& c : {Case{1, 200}, Case{-1, -200}, Case{0.5f, 100}}) {
        car->transform()->SetEulerAngles(Vector3(0));
        // Added up per frame because a final reading would fold: 200 degrees come out as -160. One
        // frame at 200 degrees per second is about 3.3.
        float turned = 0;
        for (int i = 0; i < 60; ++i) {
            Step(1);
            const float before = Yaw(car->transform());
            car->Rotate(c.direction);
            turned += Mathf::DeltaAngle(before, Yaw(car->transform()));
        }
        EXPECT_NEAR(turned, c.expectedYaw, 0.05f) << "direction " << c.direction;
    }
}

TEST_F(CarTest, TurningDriftsLeansAndSteersAndStraighteningEasesBack) {
    controller->SetEnabled(false);
    ZelvoCar* car = MakeCar("Car", Vector3(0), 0, true);
    car->speed = 10;
    Step(1);
    Transform* base = car->transform()->Find("Base");
    Transform* front = car->wheels[0].Get();
    Transform* rear = car->wheels[2].Get();
    // Two seconds of full turn let the eased angles settle close to their targets, hence the
    // ranges below and not exact values.
    for (int i = 0; i < 120; ++i) {
        Step(1);
        car->Rotate(1);
    }
    EXPECT_GT(LocalYaw(base), 40) << "the body drifts toward driftAngle";
    EXPECT_LT(LocalYaw(base), 50);
    EXPECT_GT(Mathf::DeltaAngle(0, car->chassis->localEulerAngles().z), 8) << "the chassis leans";
    EXPECT_LT(Mathf::DeltaAngle(0, car->chassis->localEulerAngles().z), 10);
    EXPECT_NEAR(Mathf::DeltaAngle(0, front->localEulerAngles().y), 50, 0.1f) << "front wheels steer";
    EXPECT_NEAR(Mathf::DeltaAngle(0, rear->localEulerAngles().y), 0, 1e-3f) << "rear wheels do not";

    const float bodyYaw = LocalYaw(base);
    const float wheelYaw = Mathf::DeltaAngle(0, front->localEulerAngles().y);
    Step(1);
    car->Rotate(0);
    // One easing step towards 0 leaves the share 1 - f: a sixtieth of a second gives f = 0.083, so
    // a wheel at 50 degrees goes to about 45.8.
    const float f = Time::deltaTime * 5;
    EXPECT_NEAR(LocalYaw(base), bodyYaw * (1 - f), 1e-3f);
    EXPECT_NEAR(Mathf::DeltaAngle(0, front->localEulerAngles().y), wheelYaw * (1 - f), 1e-3f);

    // Wheels spin 30 degrees per unit of speed and second straight, 20 while turning.
    for (const auto& [direction, rate] : {std::pair{0.0f, 30.0f}, std::pair{1.0f, 20.0f}}) {
        // The spin sits on the WheelObject child and the steering on its parent, so the two
        // rotations do not mix. Cleared to identity (w comes first), the child then shows one
        // frame's spin: 10 x 30 / 60 = 5 degrees straight, 3.3 while turning.
        Transform* spin = rear->Find("WheelObject");
        spin->localRotation = Quaternion(1, 0, 0, 0);
        Step(1);
        car->Rotate(direction);
        EXPECT_NEAR(spin->localEulerAngles().x, Time::deltaTime * 10 * rate, 1e-3f) << "direction " << direction;
    }
}

TEST_F(CarTest, AnimatorPlaysMoveWhileStraightAndSkidWhileTurning) {
    controller->SetEnabled(false);
    ZelvoCar* car = MakeCar("Car", Vector3(0), 0, true);
    GameObject* body = Make("Body", car->chassis.Get());
    auto* animator = body->AddComponent<Animator>();
    animator->states = {AnimatorState{"Move", {}}, AnimatorState{"Skid", {}}};
    Step(1);
    car->Rotate(-0.3f);
    EXPECT_EQ(animator->currentState(), "Skid");
    car->Rotate(0);
    EXPECT_EQ(animator->currentState(), "Move");
}

// Headless, a pursuer's body bob and skid tilt are left out when its body is only drawn; drawn,
// for the player, or with a gun on the body, the body moves as its clip says.
TEST_F(CarTest, HeadlessPursuersBodiesStayStillWhenOnlyDrawn) {
    // moves is expected true unless the run is headless, the car is not the player and its body
    // carries no gun.
    struct Case { const char* name; bool headless; bool player; bool moves; };
    for (const Case& c : {Case{"cars/PoliceCar", true, false, false}, Case{"cars/PoliceCar", false, false, true},
                          Case{"cars/PlayerCar", true, true, true}, Case{"cars/PlayerCar", true, false, false},
                          Case{"cars/GunCar", true, false, true}}) {
        SCOPED_TRACE(std::string(c.name) + (c.headless ? " headless" : " drawn") + (c.player ? ", player" : ""));
        Application::isBatchMode = c.headless;
        GameObject* car = Instantiate(Resources::Load(c.name), Vector3(0), Quaternion(1, 0, 0, 0));
        auto* zc = car->GetComponent<ZelvoCar>();
        if (c.player) controller->playerObject = zc;
        auto* animator = car->GetComponentInChildren<Animator>();
        ASSERT_NE(animator, nullptr);
        Transform* body = animator->transform();
        const Vector3 rest = body->localPosition;
        Step(10);
        EXPECT_EQ(animator->enabled(), c.moves);
        if (c.moves) EXPECT_GT(body->localPosition.y - rest.y, 0.001f) << "the body bobs";
        else EXPECT_EQ(body->localPosition, rest);
        Destroy(car);
        Step(1);
    }
    // The flag outlives the car and the scene, so it is put back for the tests that follow.
    Application::isBatchMode = false;
}

TEST_F(CarTest, CarsDriveForwardOnlyOnceTheRunHasStarted) {
    controller->gameStarted = false;
    ZelvoCar* car = MakeCar("ShopCar", Vector3(0), 90, true);
    car->speed = 12;
    Step(30);
    EXPECT_NEAR(glm::length(car->transform()->position()), 0, 1e-5f);
    controller->gameStarted = true;
    Step(60);
    // A yaw of 90 degrees points the car along +x, so one second at 12 shows up in x and leaves z
    // alone.
    EXPECT_NEAR(car->transform()->position().x, 12, 0.3f);
    EXPECT_NEAR(car->transform()->position().z, 0, 1e-3f);
}

TEST_F(CarTest, ChaseAngleSaysOnWhichSideTheTargetLies) {
    ZelvoCar* car = MakeCar("Car", Vector3(0));
    const Vector3 up(0, 1, 0), forward(0, 0, 1);
    struct Case { Vector3 direction; float expected; };
    // With forward along +z the answer is the sign of the direction's x; length and height play no
    // part. Dead ahead and dead behind both give 0, so 0 does not mean that the target is in
    // front.
    for (const Case& c : {Case{{1, 0, 1}, 1}, Case{{-1, 0, 1}, -1}, Case{{0, 0, 5}, 0}, Case{{0, 0, -5}, 0},
                          Case{{3, 2, -1}, 1}}) {
        EXPECT_EQ(car->ChaseAngle(forward, c.direction, up), c.expected)
            << c.direction.x << "," << c.direction.y << "," << c.direction.z;
    }
}

TEST_F(CarTest, ChaseAngleTestGivesTheArcCosinesAnswer) {
    // Directions swept finely across each limit, random ones, and vectors without a usable
    // direction, against the angle taken with the arc cosine every time. The limits include those
    // too close to 0 or 180 for the cosine alone and ones that change between calls.
    ZelvoCar* car = MakeCar("Car", Vector3(0));
    const float nan = std::nanf(""), inf = INFINITY;
    // The reference answer, kept slow and direct. Vectors shorter than 1e-15 count as angle 0, the
    // clamp keeps a quotient rounded past 1 from turning into NaN in acos, and a NaN limit makes
    // the comparison false.
    auto plain = [](Vector3 a, Vector3 b, float limit) {
        const float la = glm::length(a), lb = glm::length(b);
        const float angle = la < 1e-15f || lb < 1e-15f
                                ? 0
                                : std::acos(Mathf::Clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f)) * Mathf::Rad2Deg;
        return angle > limit;
    };
    // Unit length, longer than that, and too short to have a direction; the last must count as
    // angle 0 against the whole sweep.
    const Vector3 forwards[] = {{0, 0, 1}, Vector3(0.3f, 0, -2.5f), {1e-20f, 0, 0}};
    std::vector<Vector3> odd = {{0, 0, 0}, {1e-16f, 0, 0}, {inf, 0, 1}, {nan, 0, 1}, {0, 0, 1e30f}, {0, 5, 0}, {0, 0, -3}};
    Random::InitState(11);
    for (int i = 0; i < 200; ++i) odd.push_back(Vector3(Random::Range(-9.0f, 9.0f), Random::Range(-1.0f, 1.0f), Random::Range(-9.0f, 9.0f)));
    // 20 comes first and last, so a value remembered for one limit would show if it survived the
    // change, above all the change away from NaN, which equals nothing, itself included.
    for (float limit : {20.0f, 0.0f, 0.004f, 0.01f, 7.3f, 90.0f, 179.99f, 179.995f, 180.0f, -1.0f, nan, 20.0f}) {
        car->chaseAngle = limit;
        for (const Vector3& f : forwards) {
            const float heading = std::atan2(f.x, f.z);
            for (int step = -3000; step <= 3000; ++step) {
                // Sweeps 3e-4 radians, about 0.017 degrees, to either side of the limit, turned by
                // f's own heading. A NaN limit has no edge to sweep, so 20 is used for the
                // directions.
                const float a = (std::isnan(limit) ? 20.0f : limit) * Mathf::Deg2Rad + step * 1e-7f + heading;
                const Vector3 d(std::sin(a) * 7, 0.01f * (step % 3), std::cos(a) * 7);
                ASSERT_EQ(car->BeyondChaseAngle(f, d), plain(f, d, limit)) << limit << " step " << step;
            }
            for (const Vector3& d : odd) ASSERT_EQ(car->BeyondChaseAngle(f, d), plain(f, d, limit)) << limit;
        }
    }
}

class PursuitTest : public CarTest {
protected:
    ZelvoCar* pursuer = nullptr;
    ZelvoCar* player = nullptr;

    // Player placed at the bearing (degrees, clockwise from the pursuer's heading), 20 units away.
    void Place(float bearing) {
        const float r = bearing * Mathf::Deg2Rad;
        // 180 is written out because the sine of a float pi is not quite 0; the tiny x would give
        // the target a side and make the pursuer turn.
        const Vector3 at = bearing == 180 ? Vector3(0, 0, -20) : Vector3(std::sin(r) * 20, 0, std::cos(r) * 20);
        player = MakeCar("Player", at, 0, true);
        pursuer = MakeCar("Police", Vector3(0));
        pursuer->chaseAngleRange = Vector2(20, 20);
        // One degree per frame at the default frame length, far above the 1e-4 that Steering takes
        // for no turn.
        pursuer->rotateSpeed = 60;
    }
    void Obstacle(Vector3 at) {
        GameObject* g = Make("Obstacle");
        g->transform()->SetPosition(at);
        g->AddComponent<BoxCollider>()->size = Vector3(0.4f, 1, 0.4f);
        g->GetComponent<BoxCollider>()->isTrigger = true;
        g->AddComponent<ZelvoObstacle>()->randomRotation = 0;
    }
    // Heading change of the pursuer over one frame: +1 right, -1 left, 0 straight.
    float Steering() {
        // Runs a frame itself, so calling it again measures the next frame from the new heading.
        const float before = Yaw(pursuer->transform());
        Step(1);
        const float turned = Mathf::DeltaAngle(before, Yaw(pursuer->transform()));
        return turned > 1e-4f ? 1.0f : turned < -1e-4f ? -1.0f : 0.0f;
    }
};

TEST_F(PursuitTest, DeadZoneKeepsThePursuerStraightUntilThePlayerIsFarEnoughOff) {
    struct Case { float bearing; float expected; };
    for (const Case& c : {Case{15, 0}, Case{-15, 0}, Case{25, 1}, Case{-25, -1}, Case{180, 0}, Case{100, 1}}) {
        // A new scene and controller per case; without it the cars of the case before would still
        // be there.
        Engine::Reset();
        SetUp();
        Place(c.bearing);
        Step(1);  // start: the pursuer draws its dead zone and finds the player
        EXPECT_FLOAT_EQ(pursuer->chaseAngle, 20);
        EXPECT_EQ(Steering(), c.expected) << "player at " << c.bearing << " degrees";
    }
}

TEST_F(PursuitTest, FeelersSwerveAwayAndTheRightFeelerWins) {
    // The bearing lies on the side of a blocked feeler, so chasing alone would turn towards the
    // obstacle and the expected sign is the opposite.
    struct Case { const char* what; bool right, left; float bearing; float expected; };
    for (const Case& c : {Case{"right feeler", true, false, 40, -1}, Case{"left feeler", false, true, -40, 1},
                          Case{"both feelers", true, true, 40, -1}}) {
        Engine::Reset();
        SetUp();
        Place(c.bearing);
        // The box spans z 2.4 to 2.8, clear of the car's nose at 2, so it meets the feeler without
        // touching the car.
        if (c.right) Obstacle(Vector3(1, 0.2f, 2.6f));
        if (c.left) Obstacle(Vector3(-1, 0.2f, 2.6f));
        Step(1);
        EXPECT_EQ(Steering(), c.expected) << c.what;
    }
}

TEST_F(PursuitTest, FeelerTouchingThePlayerCarSwervesAwayFromIt) {
    Place(40);
    player->transform()->SetPosition(Vector3(1, 0, 4.5f));  // ahead and to the right, in the right feeler
    // The player's bearing is atan(1 / 4.5), about 12.5 degrees; a dead zone of 20 would hide the
    // steering to the right that the last line expects without feelers.
    pursuer->chaseAngleRange = Vector2(5, 5);
    Step(1);
    EXPECT_EQ(Steering(), -1);
    pursuer->avoidObstacles = false;
    EXPECT_EQ(Steering(), 1) << "without feelers it steers toward the player";
}

TEST_F(CarTest, GroundFollowingRunsOnlyWithoutAnActiveGroundPlane) {
    GameObject* floor = Make("Floor");
    floor->layer = kGround;
    // Top faces are what the ground rays find: the floor's lies at -0.5 + 0.5 = 0, the ramp's
    // below at 1 + 1 = 2 for x from 25 to 35.
    floor->transform()->SetPosition(Vector3(0, -0.5f, 0));
    floor->AddComponent<BoxCollider>()->size = Vector3(200, 1, 200);
    GameObject* ramp = Make("Ramp");
    ramp->layer = kGround;
    ramp->transform()->SetPosition(Vector3(30, 1, 0));
    ramp->AddComponent<BoxCollider>()->size = Vector3(10, 2, 200);

    ZelvoCar* onPlane = MakeCar("OnPlane", Vector3(0, 3, 0), 0, true);
    Step(3);
    EXPECT_FLOAT_EQ(onPlane->transform()->position().y, 3) << "an active ground plane keeps the height";

    ground->SetActive(false);
    ZelvoCar* onRamp = MakeCar("OnRamp", Vector3(30, 5, 0));
    // 50 up is out of the ray's reach, although the floor lies below at x = -30.
    ZelvoCar* inTheAir = MakeCar("InTheAir", Vector3(-30, 50, 0));
    Step(1);
    // A car is set 0.1 above the hit, so 0.1 on the floor and 2.1 on the ramp.
    EXPECT_NEAR(onPlane->transform()->position().y, 0.1f, 1e-4f);
    EXPECT_NEAR(onRamp->transform()->position().y, 2.1f, 1e-4f);
    EXPECT_NEAR(inTheAir->transform()->position().y, 0.1f, 1e-4f) << "a miss reads as a hit at height 0";
    EXPECT_NEAR(onPlane->forwardPoint.y, 0, 1e-4f);
    EXPECT_NEAR(onPlane->forwardPoint.z, onPlane->transform()->position().z + 1, 1e-3f);
    EXPECT_NEAR(onPlane->groundHitInfo.point.y, 0, 1e-4f);

    controller->groundObject = nullptr;
    onPlane->transform()->SetPosition(Vector3(0, 4, 0));
    Step(1);
    EXPECT_NEAR(onPlane->transform()->position().y, 0.1f, 1e-4f) << "no ground plane at all";
}

// ---- health, damage and death ---------------------------------------------------------------

TEST_F(CarTest, HealthMayFallBelowZeroButNeverRisesAboveItsMaximum) {
    ZelvoCar* player = MakeCar("Player", Vector3(0), 0, true);
    ZelvoCar* police = MakeCar("Police", Vector3(50, 0, 0));
    // Set before the first Step, when the car takes its health as the maximum.
    police->health = 0.5f;
    Step(1);
    EXPECT_FLOAT_EQ(police->healthMax, 0.5f);
    player->ChangeHealth(5);
    EXPECT_FLOAT_EQ(player->health, 10);
    player->ChangeHealth(-2.5f);
    player->ChangeHealth(1);
    // 10 - 2.5 + 1 = 8.5, while the +5 before was cut off at 10.
    EXPECT_FLOAT_EQ(player->health, 8.5f);
    police->ChangeHealth(-1);
    EXPECT_FLOAT_EQ(police->health, -0.5f);
    Step(60);
    EXPECT_EQ(controller->policeKilledCount, 1);
}

TEST_F(CarTest, PlayerHealthDisplayShowsHealthAsDefaultFloatText) {
    GameObject* display = Make("HealthDisplay");
    // The test hands over just the root, so the car code has to find the bar and the text in this
    // tree of children.
    GameObject* bg = Make("bg", display->transform());
    auto* fill = Make("Full", bg->transform())->AddComponent<Image>();
    auto* text = Make("Text", display->transform())->AddComponent<Text>();
    controller->healthCanvas = display;
    ZelvoCar* player = MakeCar("Player", Vector3(0), 0, true);
    Step(1);
    EXPECT_EQ(text->text, "10");
    player->ChangeHealth(-2.5f);
    EXPECT_EQ(text->text, "7.5");
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.75f);
}

TEST_F(CarTest, CarsInContactExchangeOneHitPerHurtDelay) {
    GameObject* spark = CountedTemplate("Spark");
    ZelvoCar* player = MakeCar("Player", Vector3(0), 0, true);
    // Boxes 1.8 wide with centres 1 apart overlap by 0.8, so the cars touch from the first frame.
    ZelvoCar* police = MakeCar("Police", Vector3(1, 0, 0));
    police->avoidObstacles = false;
    for (ZelvoCar* c : {player, police}) c->hitEffect = spark;
    Step(250, 0.02f);  // 5 s of contact: hits at 0, 2 and 4 s
    // Three hits by each of two attackers at 1 damage: 10 - 3 = 7 for both, and 6 effects.
    EXPECT_FLOAT_EQ(player->health, 7);
    EXPECT_FLOAT_EQ(police->health, 7);
    EXPECT_EQ(CarSpawned::count, 6) << "each attacker shows its hit effect";
}

TEST_F(CarTest, ShieldedPlayerLosesNothingWhileTheAttackerStillHits) {
    GameObject* spark = CountedTemplate("Spark");
    ZelvoCar* player = MakeCar("Player", Vector3(0), 0, true);
    ZelvoCar* police = MakeCar("Police", Vector3(1, 0, 0));
    police->avoidObstacles = false;
    police->hitEffect = spark;
    // The shield runs 10 s, twice the contact time, so it covers the three hits.
    player->shieldIsActive = true;
    player->Setshield();
    Step(250, 0.02f);
    EXPECT_FLOAT_EQ(player->health, 10);
    EXPECT_FLOAT_EQ(police->health, 7);
    EXPECT_EQ(CarSpawned::count, 3) << "the attacker's hit effect appears on every hit";
    EXPECT_GT(police->hurtDelayCount, 0) << "and its cooldown runs";
}

TEST_F(CarTest, HitEffectNeedsTheAttackersHealthAboveItsDamage) {
    GameObject* spark = CountedTemplate("Spark");
    // A player exists but is far off, so the two pursuers have no one but each other to hit.
    MakeCar("Player", Vector3(0, 0, 100), 0, true);
    ZelvoCar* weak = MakeCar("Weak", Vector3(0));
    ZelvoCar* other = MakeCar("Other", Vector3(1, 0, 0));
    // Equal to the damage of 1 and so not above it, which is the edge that suppresses the effect.
    weak->health = 1;
    weak->hitEffect = spark;
    weak->avoidObstacles = other->avoidObstacles = false;
    Step(2, 0.02f);
    EXPECT_FLOAT_EQ(other->health, 9) << "the weak car still deals its hit";
    EXPECT_EQ(CarSpawned::count, 0);
}

TEST_F(CarTest, PursuerSpinsOutAndIsCountedOnceWhenKilledTwice) {
    MakeCar("Player", Vector3(0, 0, 100), 0, true);
    ZelvoCar* police = MakeCar("Police", Vector3(0));
    police->health = 1;
    Step(1);
    // Watches the car without keeping it; it turns false when the object is destroyed, while the
    // raw pointer would dangle.
    Ref<ZelvoCar> ref(police);
    police->ChangeHealth(-1);
    EXPECT_GE(police->leanAngle, 100);
    EXPECT_LT(police->leanAngle, 300);
    EXPECT_GE(police->driftAngle, 100);
    EXPECT_LT(police->driftAngle, 150);
    EXPECT_EQ(police->wheels[0]->parent(), police->chassis.Get()) << "wheels follow the body now";
    EXPECT_NEAR(police->targetPosition.z, -10, 1e-4f);
    // No frame has passed, so this hits a car that is already dying; the count must stay at 1.
    police->ChangeHealth(-1);
    Step(60);
    EXPECT_FALSE(ref);
    EXPECT_EQ(controller->policeKilledCount, 1);
}

TEST_F(CarTest, DieTwiceInOneFrameCountsOnce) {
    MakeCar("Player", Vector3(0, 0, 100), 0, true);
    ZelvoCar* police = MakeCar("Police", Vector3(0));
    Step(1);
    // With no frame between the calls the second finds the same car, so Die has to notice that it
    // ran before.
    police->Die();
    police->Die();
    Step(1);
    EXPECT_EQ(controller->policeKilledCount, 1);
}

TEST_F(CarTest, HurtFlashTogglesWithHalvesToEvenRounding) {
    controller->SetEnabled(false);
    ZelvoCar* car = MakeCar("Car", Vector3(0), 0, true);
    car->hurtFlashColor = Color(0.5f, 0.5f, 0.5f, 1);
    auto* hull = car->GetComponentInChildren<MeshRenderer>();
    Step(1);
    // Left after the frame -> n = round(left x 10), halves to even; odd n flashes.
    struct Case { float count; float frame; bool flash; };
    // Counts and frames are sums of powers of two, so the subtraction is exact and 2.5 is a true
    // half: rounding it up would give 3, odd, and light the flash.
    for (const Case& c : {Case{2, 0.125f, true},           // 1.875 -> 19
                          Case{0.5f, 0.25f, false},        // 0.25 -> 2.5 -> 2
                          Case{0.5f, 0.125f, false},       // 0.375 -> 3.75 -> 4
                          Case{0.25f, 0.125f, true},       // 0.125 -> 1.25 -> 1
                          Case{0.125f, 0.0625f, true},     // 0.0625 -> 0.625 -> 1
                          Case{0.0625f, 0.3125f, false},   // -0.25 -> -2.5 -> -2
                          Case{0.03125f, 0.0625f, false},  // -0.03125 -> -0.3125 -> 0
                          Case{0.0625f, 0.1875f, true}}) { // long frame: -0.125 -> -1.25 -> -1, stays lit
        // Neither black nor the flash colour, so the check fails if the car writes nothing.
        hull->material.SetColor("_EmissionColor", Color(0.1f, 0.2f, 0.3f, 1));
        car->hurtDelayCount = c.count;
        Step(1, c.frame);
        EXPECT_EQ(hull->material.GetColor("_EmissionColor"), c.flash ? car->hurtFlashColor : kBlack)
            << "count " << c.count << " frame " << c.frame;
        EXPECT_FLOAT_EQ(car->hurtDelayCount, c.count - c.frame);
    }
    // Already used up before the frame. One more frame makes it about -0.14, which rounds to -1
    // and would light the flash if the count were not looked at first.
    car->hurtDelayCount = -0.125f;
    hull->material.SetColor("_EmissionColor", kBlack);
    Step(1);
    EXPECT_EQ(hull->material.GetColor("_EmissionColor"), kBlack) << "the flash stops once the count is used up";
}

// ---- player death and continue --------------------------------------------------------------

class DeathTest : public CarTest {
protected:
    ZelvoCar* player = nullptr;
    GameObject* page = nullptr;
    GameObject* prizeMachine = nullptr;

    // Leaves the player dead at the end: health 1 is also its maximum, and the hit of 1 comes
    // after the first frame has started the car.
    void SetUp() override {
        CarTest::SetUp();
        page = Make("ContinuePage");
        // Switched off before the panel goes on, so the countdown cannot begin until the page
        // opens.
        page->SetActive(false);
        auto* panel = page->AddComponent<GameContinuePanel>();
        panel->fillBar = Make("Bar", page->transform())->AddComponent<Image>();
        controller->continueGameCanvas = page;
        prizeMachine = Make("PrizeMachine");
        prizeMachine->SetActive(false);
        controller->prizeMachineCanves = prizeMachine;
        player = MakeCar("Player", Vector3(0), 0, true);
        player->speed = 14;
        player->health = 1;
        Step(1, 0.02f);
        player->ChangeHealth(-1);
    }
};

TEST_F(DeathTest, DeathStopsTheCarAndOpensTheContinuePageHalfASecondLater) {
    EXPECT_FLOAT_EQ(player->speed, 0);
    EXPECT_FALSE(player->GetComponent<BoxCollider>()->enabled());
    // 24 frames are 0.48 s and two more make 0.52, on either side of the half second.
    Step(24, 0.02f);
    EXPECT_FALSE(page->activeSelf());
    Step(2, 0.02f);
    EXPECT_TRUE(page->activeSelf());
}

TEST_F(DeathTest, WithFewerThanThreeKeysTheRunFailsFiveSecondsLater) {
    Prefs::SetInt("Key", 2);
    Ref<ZelvoCar> ref(player);
    Step(26, 0.02f);
    ASSERT_TRUE(page->activeSelf());
    // Opened at about 0.5 s, the page runs out at about 5.5. 26 + 245 frames are 5.42 s, and ten
    // more make 5.62.
    Step(245, 0.02f);
    EXPECT_TRUE(ref) << "the countdown still runs";
    EXPECT_FLOAT_EQ(Time::timeScale, 1);
    Step(10, 0.02f);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(page->activeSelf());
    EXPECT_TRUE(controller->isGameOver);
    EXPECT_FLOAT_EQ(Time::timeScale, 0.5f);
}

TEST_F(DeathTest, WithThreeKeysFailingOpensThePrizeMachineAndKeepsTheCar) {
    Prefs::SetInt("Key", 3);
    Ref<ZelvoCar> ref(player);
    Step(26 + 260, 0.02f);
    EXPECT_TRUE(prizeMachine->activeSelf());
    EXPECT_TRUE(ref);
    EXPECT_FALSE(controller->isGameOver);
    EXPECT_FLOAT_EQ(Time::timeScale, 1);
}

TEST_F(DeathTest, ContinueRevivesAtSpeedSixteenWithFullHealth) {
    Step(26, 0.02f);
    player->ContinueGame();
    EXPECT_FLOAT_EQ(player->speed, 16);
    EXPECT_FLOAT_EQ(player->health, player->healthMax);
    EXPECT_TRUE(player->GetComponent<BoxCollider>()->enabled());
    EXPECT_FALSE(page->activeSelf());
    const float z = player->transform()->position().z;
    Step(50, 0.02f);
    EXPECT_NEAR(player->transform()->position().z - z, 16, 0.01f);
}

// ---- shield and fire ------------------------------------------------------------------------

class PowerUpTest : public CarTest {
protected:
    // A timer display as the HUD has it: "Full" and "Text" children.
    GameObject* Display(const std::string& name, Image*& full, Text*& text) {
        GameObject* d = Make(name);
        // Starts hidden, so a test that finds it active knows that the power-up switched it on.
        d->SetActive(false);
        full = Make("Full", d->transform())->AddComponent<Image>();
        text = Make("Text", d->transform())->AddComponent<Text>();
        return d;
    }
};

TEST_F(PowerUpTest, ShieldLastsSheldtimeAndShowsItsCountdown) {
    Image* full;
    Text* text;
    controller->powershield = Display("Shield", full, text);
    ZelvoCar* player = MakeCar("Player", Vector3(0), 0, true);
    GameObject* bubble = Make("Bubble", player->transform());
    Ref<GameObject> bubbleRef(bubble);
    Step(1, 0.03f);
    // Done here by hand, in place of a pickup: bubble and flag first, then Setshield starts the
    // countdown and shows the display.
    player->shield = bubble;
    player->shieldIsActive = true;
    player->Setshield();
    EXPECT_TRUE(controller->powershield->activeSelf());
    // 166 frames are 4.98 s of 10, about half. 167 more make 9.99 s, and the frame after that
    // 10.02, an overrun of 0.02.
    Step(166, 0.03f);
    EXPECT_NEAR(full->fillAmount, 0.5f, 0.01f);
    EXPECT_EQ(text->text, FormatFloat(player->currentTime));
    player->ChangeHealth(-3);
    EXPECT_FLOAT_EQ(player->health, 10);
    Step(167, 0.03f);  // 0.01 s left
    EXPECT_TRUE(player->shieldIsActive);
    EXPECT_TRUE(controller->powershield->activeSelf());
    Step(1, 0.03f);
    EXPECT_FALSE(player->shieldIsActive);
    EXPECT_FALSE(controller->powershield->activeSelf());
    EXPECT_EQ(text->text.substr(0, 1), "-") << "the last frame shows the overrun on the hidden display";
    Step(1, 0.03f);
    EXPECT_FALSE(bubbleRef);
    player->ChangeHealth(-3);
    EXPECT_FLOAT_EQ(player->health, 7);
}

TEST_F(PowerUpTest, FirePowerUpFiresAtMostFiftyBulletsInTenSeconds) {
    Image* full;
    Text* text;
    controller->bvarFiretime = Display("Fire", full, text);
    controller->bullet = CountedTemplate("Shot");
    ZelvoCar* player = MakeCar("Player", Vector3(0), 0, true);
    Step(30, 0.03f);
    player->onfire = true;
    player->SetFire();
    EXPECT_TRUE(controller->bvarFiretime->activeSelf());
    Step(1, 0.03f);
    EXPECT_EQ(CarSpawned::count, 1) << "the first shot comes in the first frame";
    Step(332, 0.03f);  // 0.01 s left
    EXPECT_TRUE(player->onfire);
    EXPECT_NEAR(full->fillAmount, 0, 0.01f);
    Step(1, 0.03f);
    EXPECT_FALSE(player->onfire);
    EXPECT_FALSE(controller->bvarFiretime->activeSelf());
    EXPECT_LE(CarSpawned::count, 50);
    // 7 frames are 0.21 s, the first multiple of 0.03 not below 0.2. Shots come in frames 1, 8 and
    // so on to 330 of 334, which is 48; steps of exactly 0.2 would give 50.
    EXPECT_EQ(CarSpawned::count, 48) << "a shot every 7 frames of 0.03 s";
    Step(60, 0.03f);
    EXPECT_EQ(CarSpawned::count, 48);
}

TEST_F(PowerUpTest, AnotherFirePickupRestartsTheDuration) {
    controller->bullet = CountedTemplate("Shot");
    ZelvoCar* player = MakeCar("Player", Vector3(0), 0, true);
    Step(1, 0.02f);
    player->onfire = true;
    player->SetFire();
    // 6 s, a restart, then 9 s: 15 s after the first pickup the fire still burns, and 1.2 s later
    // the second 10 s are over.
    Step(300, 0.02f);
    player->SetFire();
    Step(450, 0.02f);
    EXPECT_TRUE(player->onfire);
    Step(60, 0.02f);
    EXPECT_FALSE(player->onfire);
}

// ---- templates ------------------------------------------------------------------------------

TEST_F(CarTest, CarTemplatesCarryWhatTheCarCodeDrives) {
    struct Case { const char* name; int layer; bool gun; };
    for (const Case& c : {Case{"cars/PlayerCar", 9, false}, Case{"cars/GunCar", 9, true},
                          Case{"cars/PoliceCar", 10, false}, Case{"cars/PoliceFast", 10, false},
                          Case{"cars/PoliceHeavy", 10, false}}) {
        SCOPED_TRACE(c.name);
        GameObject* t = Resources::Load(c.name);
        ASSERT_NE(t, nullptr);
        GameObject* car = Instantiate(t, Vector3(0), Quaternion(1, 0, 0, 0));
        EXPECT_EQ(car->layer, c.layer);
        auto* zc = car->GetComponent<ZelvoCar>();
        ASSERT_NE(zc, nullptr);
        ASSERT_NE(car->transform()->Find("Base/Chasis"), nullptr);
        EXPECT_EQ(zc->chassis.Get(), car->transform()->Find("Base/Chasis"));
        EXPECT_FALSE(car->transform()->Find("Base/Chasis")->gameObject->GetComponentsInChildren<MeshRenderer>().empty());
        ASSERT_EQ(zc->wheels.size(), 4u);
        for (const Ref<Transform>& w : zc->wheels) {
            ASSERT_TRUE(w);
            // A reference copied as it stood would still lead to the template's wheels.
            EXPECT_TRUE(w->root() == car->transform()) << "wheels point into the copy";
            EXPECT_NE(w->Find("WheelObject"), nullptr);
        }
        auto* animator = car->GetComponentInChildren<Animator>();
        ASSERT_NE(animator, nullptr);
        EXPECT_TRUE(animator->HasState("Move"));
        EXPECT_TRUE(animator->HasState("Skid"));
        auto* box = car->GetComponent<BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isTrigger);
        // The right side is detectAngle + 0.5, so the car's width in the world, scale included,
        // may exceed detectAngle by less than half a unit.
        EXPECT_LT(box->size.x * car->transform()->lossyScale().x, 2 * zc->detectAngle * 0.5f + 0.5f);
        EXPECT_TRUE(zc->hitEffect);
        EXPECT_TRUE(zc->deathEffect);
        auto* gun = car->GetComponent<CarFireController>();
        EXPECT_EQ(gun != nullptr, c.gun);
        if (gun) {
            EXPECT_EQ(gun->firepoint.size(), 2u);
            EXPECT_TRUE(gun->prefabbullet);
        }
    }
    for (const char* name : {"weapons/FireBullet", "weapons/GunBullet", "effects/HitEffect", "effects/DeathEffect"})
        EXPECT_NE(Resources::Load(name), nullptr) << name;
    EXPECT_FALSE(Resources::Load("weapons/FireBullet")->GetComponent<BulletFire>()->autoForward)
        << "the fire power-up's bullets fly backwards into the pursuers";
    EXPECT_TRUE(Resources::Load("weapons/GunBullet")->GetComponent<BulletFire>()->autoForward);
}

// Cars started before any controller exists find none; one made later, also as a copy, is found.
TEST_F(GameTest, ACarFindsAControllerMadeAfterEarlierCarsFoundNone) {
    MakeCar("Early");
    Step(1);
    EXPECT_FALSE(ZelvoCar::gameController);

    ZelvoGameController* original = MakeIdleController();
    GameObject* copy = Instantiate(original->gameObject);
    // The copy is the one controller left when the next car starts, so an empty result kept from
    // the first car, or a pointer to the original, would be wrong.
    Destroy(original->gameObject);
    Step(1);
    MakeCar("Late");
    Step(1);
    EXPECT_EQ(ZelvoCar::gameController.Get(), copy->GetComponent<ZelvoGameController>());
}
