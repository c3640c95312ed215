#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "platform/BoxCollider.h"
#include "platform/Physics.h"
#include "platform/PlaneCollider.h"
#include "platform/Random.h"
#include "platform/SphereCollider.h"

namespace {
// Records the trigger callbacks its object hears.
class TriggerProbe : public Component {
public:
    int enters = 0, stays = 0, exits = 0;
    std::vector<std::string>* log = nullptr;
    void OnTriggerEnter(Collider& other) override { Note("enter", other, enters); }
    void OnTriggerStay(Collider& other) override { Note("stay", other, stays); }
    void OnTriggerExit(Collider& other) override { Note("exit", other, exits); }

private:
    void Note(const char* what, Collider& other, int& count) {
        ++count;
        if (log) log->push_back(gameObject->name + " " + what + " " + other.gameObject->name);
    }
};

enum class Shape { Box, Sphere, Plane };

struct Body {
    Shape shape;
    bool trigger;
    Vector3 position;
};
}  // namespace

class PhysicsTest : public EngineTest {
protected:
    GameObject* AddBody(const std::string& name, const Body& body) {
        GameObject* g = Make(name);
        g->transform()->SetPosition(body.position);
        Collider* c = nullptr;
        switch (body.shape) {
            case Shape::Box: c = g->AddComponent<BoxCollider>(); break;
            case Shape::Sphere: c = g->AddComponent<SphereCollider>(); break;
            case Shape::Plane: c = g->AddComponent<PlaneCollider>(); break;
        }
        c->isTrigger = body.trigger;
        g->AddComponent<TriggerProbe>()->log = &log;
        return g;
    }
    GameObject* Add(const std::string& name, Vector3 position, bool trigger = false) {
        return AddBody(name, {Shape::Box, trigger, position});
    }
    static TriggerProbe& Probe(GameObject* g) { return *g->GetComponent<TriggerProbe>(); }
    static void FixedSteps(int n) {
        for (int i = 0; i < n; ++i) Engine::Get().Tick(0.02f);
    }
    static void ExpectCounts(GameObject* g, int enters, int stays, int exits) {
        SCOPED_TRACE(g->name);
        EXPECT_EQ(Probe(g).enters, enters);
        EXPECT_EQ(Probe(g).stays, stays);
        EXPECT_EQ(Probe(g).exits, exits);
    }
    std::vector<std::string> log;
};

// ---- trigger callbacks ---------------------------------------------------------------------------

struct PairCase {
    const char* name;
    Body first, second;
    Vector3 apart;  // where the second goes to end the overlap
};
// Test names and failure lines show the case by its name, not its bytes.
void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

class TriggerPairTest : public PhysicsTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(TriggerPairTest, OneEnterAStayEveryFixedStepAndOneExitOnEachSide) {
    const PairCase& p = GetParam();
    GameObject* a = AddBody("A", p.first);
    GameObject* b = AddBody("B", p.second);
    FixedSteps(250);  // 5 s of 0.02 s steps
    ExpectCounts(a, 1, 250, 0);
    ExpectCounts(b, 1, 250, 0);
    EXPECT_EQ(log[0], "A enter B");
    EXPECT_EQ(log[1], "B enter A");

    b->transform()->SetPosition(p.apart);
    FixedSteps(3);
    ExpectCounts(a, 1, 250, 1);
    ExpectCounts(b, 1, 250, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, TriggerPairTest,
    ::testing::Values(
        PairCase{"TriggerBoxes", {Shape::Box, true, {0, 0, 0}}, {Shape::Box, true, {0.5f, 0.2f, 0}}, {5, 0, 0}},
        PairCase{"TriggerBoxSolidSphere", {Shape::Box, true, {0, 0, 0}}, {Shape::Sphere, false, {0.8f, 0, 0}}, {0, 0, 3}},
        PairCase{"SolidBoxTriggerSphere", {Shape::Box, false, {0, 0, 0}}, {Shape::Sphere, true, {0, 0.9f, 0}}, {0, 2, 0}},
        PairCase{"TriggerSpheres", {Shape::Sphere, true, {0, 0, 0}}, {Shape::Sphere, true, {0, 0, 0.99f}}, {0, 0, 1.01f}},
        PairCase{"GroundPlaneTriggerBox", {Shape::Plane, false, {0, 0, 0}}, {Shape::Box, true, {3, 0.4f, -7}}, {3, 0.6f, -7}}),
    [](const auto& info) { return std::string(info.param.name); });

struct QuietCase {
    const char* name;
    Body first, second;
    void (*change)(GameObject* second);  // applied before any step
};
void PrintTo(const QuietCase& c, std::ostream* os) { *os << c.name; }

class QuietPairTest : public PhysicsTest, public ::testing::WithParamInterface<QuietCase> {};

TEST_P(QuietPairTest, NoCallbacks) {
    const QuietCase& p = GetParam();
    GameObject* a = AddBody("A", p.first);
    GameObject* b = AddBody("B", p.second);
    if (p.change) p.change(b);
    FixedSteps(10);
    EXPECT_TRUE(log.empty()) << log[0];
    ExpectCounts(a, 0, 0, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QuietPairTest,
    ::testing::Values(
        QuietCase{"TwoSolids", {Shape::Box, false, {0, 0, 0}}, {Shape::Box, false, {0.5f, 0, 0}}, nullptr},
        QuietCase{"SolidOnGround", {Shape::Plane, false, {0, 0, 0}}, {Shape::Sphere, false, {0, 0, 0}}, nullptr},
        // Exactly touching surfaces do not overlap.
        QuietCase{"TouchingTriggers", {Shape::Sphere, true, {0, 0, 0}}, {Shape::Sphere, true, {1, 0, 0}}, nullptr},
        QuietCase{"DisabledCollider", {Shape::Box, true, {0, 0, 0}}, {Shape::Box, true, {0, 0, 0}},
                  [](GameObject* g) { g->GetComponent<Collider>()->SetEnabled(false); }},
        QuietCase{"InactiveObject", {Shape::Box, true, {0, 0, 0}}, {Shape::Box, true, {0, 0, 0}},
                  [](GameObject* g) { g->SetActive(false); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, LeavingPlayDuringAnOverlapTellsTheOthersOnTriggerExitOnce) {
    struct Case {
        const char* name;
        void (*leave)(GameObject* b);
        int exitsOnLeaver;  // -1: the leaver is gone
    };
    const Case cases[] = {
        {"collider disabled", [](GameObject* b) { b->GetComponent<Collider>()->SetEnabled(false); }, 1},
        {"object deactivated", [](GameObject* b) { b->SetActive(false); }, 0},
        {"object destroyed", [](GameObject* b) { Destroy(b); }, -1},
        {"collider destroyed", [](GameObject* b) { Destroy(b->GetComponent<Collider>()); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Reset();
        log.clear();
        GameObject* a = Add("A", {0, 0, 0}, true);
        GameObject* b = Add("B", {0.5f, 0, 0});
        FixedSteps(2);
        c.leave(b);
        FixedSteps(3);  // a destroyed one goes at the end of the frame
        ExpectCounts(a, 1, 2, 1);
        if (c.exitsOnLeaver >= 0) ExpectCounts(b, 1, 2, c.exitsOnLeaver);
    }
}

TEST_F(PhysicsTest, ComingBackIntoPlayStartsANewOverlap) {
    GameObject* a = Add("A", {0, 0, 0}, true);
    GameObject* b = Add("B", {0.5f, 0, 0});
    FixedSteps(2);
    b->SetActive(false);
    FixedSteps(2);
    b->SetActive(true);
    FixedSteps(2);
    ExpectCounts(a, 2, 4, 1);
    ExpectCounts(b, 2, 4, 0);  // deactivated, it was not told
}

TEST_F(PhysicsTest, DestroyedInItsOwnEnterItMakesNoFurtherContacts) {
    // Two fixed steps run in this frame; the destroy happens only at its end.
    struct Eater : Component {
        void OnTriggerEnter(Collider& other) override { Destroy(other.gameObject); }
    };
    GameObject* a = Add("A", {0, 0, 0}, true);
    a->AddComponent<Eater>();
    Add("B", {0.5f, 0, 0});
    Add("C", {0.5f, 0.5f, 0}, true);
    Engine::Get().Tick(0.04f);
    EXPECT_EQ(Probe(a).enters, 2);
    EXPECT_EQ(Probe(a).stays, 2);  // one for each, in the first step only
    EXPECT_EQ(Probe(a).exits, 2);
    // B and C were going away before they could hear anything, also of each other.
    for (const std::string& line : log) EXPECT_EQ(line.rfind("A ", 0), 0u) << line;
}

TEST_F(PhysicsTest, CallbacksComeInCreationOrder) {
    Add("A", {0, 0, 0}, true);
    Add("B", {0.3f, 0, 0}, true);
    Add("C", {0.6f, 0, 0}, true);
    FixedSteps(1);
    const std::vector<std::string> expected = {
        "A enter B", "B enter A", "A stay B", "B stay A", "A enter C", "C enter A", "A stay C", "C stay A",
        "B enter C", "C enter B", "B stay C", "C stay B"};
    EXPECT_EQ(log, expected);
}

TEST_F(PhysicsTest, DisabledComponentsHearTriggerCallbacks) {
    GameObject* a = Add("A", {0, 0, 0}, true);
    Add("B", {0.5f, 0, 0});
    Probe(a).SetEnabled(false);
    FixedSteps(2);
    ExpectCounts(a, 1, 2, 0);
}

TEST_F(PhysicsTest, FollowsTriggerFlagSizeAndParentChanges) {
    GameObject* a = Add("A", {0, 0, 0});
    GameObject* b = Add("B", {2, 0, 0});
    FixedSteps(1);
    a->GetComponent<BoxCollider>()->isTrigger = true;
    FixedSteps(1);
    EXPECT_EQ(Probe(a).enters, 0);
    a->GetComponent<BoxCollider>()->size = Vector3(3.2f, 1, 1);
    FixedSteps(1);
    EXPECT_EQ(Probe(a).enters, 1);

    GameObject* holder = Make("Holder");
    holder->transform()->SetPosition({10, 0, 0});
    b->transform()->SetParent(holder->transform(), false);
    FixedSteps(1);
    EXPECT_EQ(Probe(a).exits, 1);
    holder->transform()->SetPosition({-2, 0, 0});  // b now at 0
    FixedSteps(1);
    EXPECT_EQ(Probe(a).enters, 2);
}

// ---- lifetime -------------------------------------------------------------------------------------

TEST_F(PhysicsTest, TemplatesStayOutOfTheWorldAndTheirCopiesComeIn) {
    GameObject* tmpl = Engine::Get().TemplateScene().CreateObject("Crate");
    tmpl->AddComponent<BoxCollider>();
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}));
    GameObject* copy = Instantiate(tmpl, Vector3(0, 0, 0), Quaternion(1, 0, 0, 0));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, Physics::Infinity, Physics::AllLayers, hit));
    EXPECT_EQ(hit.transform, copy->transform());
}

// A copy knows from its original that it has listeners, also a copy of a copy; a listener added to
// an object that had none is told from the next step on.
TEST_F(PhysicsTest, CopiesAndListenersAddedLaterHearTriggerCallbacks) {
    GameObject* tmpl = Engine::Get().TemplateScene().CreateObject("Crate");
    tmpl->AddComponent<BoxCollider>()->isTrigger = true;
    tmpl->AddComponent<TriggerProbe>();
    GameObject* copy = Instantiate(tmpl, Vector3(0, 0, 0), Quaternion(1, 0, 0, 0));
    GameObject* copyOfCopy = Instantiate(copy, Vector3(0.4f, 0, 0), Quaternion(1, 0, 0, 0));
    GameObject* late = Make("Late");
    late->transform()->SetPosition({-0.7f, 0, 0});
    late->AddComponent<BoxCollider>();
    FixedSteps(1);
    late->AddComponent<TriggerProbe>();
    FixedSteps(1);
    ExpectCounts(copy, 2, 4, 0);
    ExpectCounts(copyOfCopy, 1, 2, 0);
    ExpectCounts(late, 0, 1, 0);
}

TEST_F(PhysicsTest, AResetEngineStartsWithAnEmptyWorld) {
    Add("Old", {0, 0, 0}, true);
    Add("Other", {0.5f, 0, 0}, true);
    FixedSteps(1);
    Engine::Reset();
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}));
    GameObject* fresh = Add("New", {0, 0, 0}, true);
    Add("Near", {0.5f, 0, 0});
    FixedSteps(1);
    ExpectCounts(fresh, 1, 1, 0);
}

// ---- ray casts ------------------------------------------------------------------------------------

TEST_F(PhysicsTest, RayCastsHonourTheLayerMask) {
    GameObject* box = Add("Box", {0, 0, 0});
    box->layer = 12;
    struct Case {
        int mask;
        bool hits;
    };
    for (const Case c : {Case{Physics::AllLayers, true}, Case{1 << 12, true}, Case{(1 << 12) | 1, true},
                         Case{1, false}, Case{~(1 << 12), false}, Case{0, false}}) {
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 100, c.mask), c.hits);
        RaycastHit hit;
        EXPECT_EQ(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 100, LayerMask{c.mask}, hit), c.hits);
    }
}

TEST_F(PhysicsTest, RayReportsTheNearestHitWithPointNormalAndDistance) {
    Add("Far", {0, 0, 10});
    Add("Trigger", {0, 0, 5}, true);  // rays hit triggers
    GameObject* nearBox = Add("Near", {0, 0, 3});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, 100, Physics::AllLayers, hit));
    EXPECT_EQ(hit.collider, nearBox->GetComponent<Collider>());
    EXPECT_EQ(hit.transform, nearBox->transform());
    EXPECT_NEAR(hit.distance, 2.5f, 1e-5f);
    EXPECT_NEAR(hit.point.z, 2.5f, 1e-5f);
    EXPECT_EQ(hit.normal, Vector3(0, 0, -1));

    nearBox->GetComponent<Collider>()->SetEnabled(false);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, Physics::AllLayers, hit));
    EXPECT_EQ(hit.transform->gameObject->name, "Trigger");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);

    const auto all = Physics::RaycastAll({0, 0, 0}, {0, 0, 1});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].transform->gameObject->name, "Trigger");
    EXPECT_EQ(all[1].transform->gameObject->name, "Far");
}

TEST_F(PhysicsTest, RaySkipsTheColliderItStartsIn) {
    Add("Around", {0, 0, 0}, true);
    Add("Ahead", {0, 0, 4});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0.2f}, {0, 0, 1}, 100, Physics::AllLayers, hit));
    EXPECT_EQ(hit.transform->gameObject->name, "Ahead");
    EXPECT_NEAR(hit.distance, 3.3f, 1e-5f);
    // Started on its surface, the ray still hits it.
    ASSERT_TRUE(Physics::Raycast({0, 0, -0.5f}, {0, 0, 1}, 100, Physics::AllLayers, hit));
    EXPECT_EQ(hit.transform->gameObject->name, "Around");
    EXPECT_EQ(hit.distance, 0);
}

TEST_F(PhysicsTest, RayMissesWhatIsOutOfPlayOrOutOfReach) {
    GameObject* off = Add("Disabled", {0, 0, 2});
    off->GetComponent<Collider>()->SetEnabled(false);
    GameObject* hidden = Add("Inactive", {0, 0, 4});
    hidden->SetActive(false);
    Add("Far", {0, 0, 8});
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 7.4f));
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 7.5f));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, -1}));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}));
}

TEST_F(PhysicsTest, WithAutoSyncARaySeesMovesMadeEarlierInTheSameFrame) {
    GameObject* box = Add("Box", {0, 0, 0});
    Physics::autoSyncTransforms = true;
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}));
    box->transform()->localPosition = Vector3(20, 0, 0);
    const bool atOldPlace = Physics::Raycast({0, 5, 0}, {0, -1, 0});
    const bool atNewPlace = Physics::Raycast({20, 5, 0}, {0, -1, 0});
    Physics::autoSyncTransforms = false;
    EXPECT_FALSE(atOldPlace);
    EXPECT_TRUE(atNewPlace);
}

TEST_F(PhysicsTest, ByDefaultQueriesSeeTheLastSyncStepOrFrameStart) {
    GameObject* box = Add("Box", {0, 0, 0});
    box->transform()->localPosition = Vector3(20, 0, 0);
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}));
    Physics::SyncTransforms();
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}));
    box->transform()->localPosition = Vector3(0, 0, 0);
    FixedSteps(1);
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}));
    // A frame too short for a fixed step still syncs before Update.
    box->transform()->localPosition = Vector3(20, 0, 0);
    Engine::Get().Tick(0.001f);
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}));
}

TEST_F(PhysicsTest, RayFollowsRotationScaleAndCenter) {
    GameObject* g = Add("Box", {0, 0, 0});
    auto* box = g->GetComponent<BoxCollider>();
    box->center = Vector3(0, 0, 1);
    g->transform()->localScale = Vector3(2, 2, 2);
    g->transform()->SetEulerAngles({0, 90, 0});  // local +z now points to world +x
    Physics::SyncTransforms();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({10, 0, 0}, {-1, 0, 0}, 100, Physics::AllLayers, hit));
    EXPECT_NEAR(hit.point.x, 3, 1e-4f);
    EXPECT_NEAR(hit.normal.x, 1, 1e-5f);

    GameObject* ball = Add("Ball", {0, 0, 0}, false);
    ball->transform()->SetPosition({0, 0, 20});
    ball->transform()->localScale = Vector3(1, 4, 1);
    Physics::SyncTransforms();
    EXPECT_FALSE(Physics::Raycast({0, 10, 20}, {0, -1, 0}, 7.9f));  // radius 0.5 × 4 = 2
    EXPECT_TRUE(Physics::Raycast({0, 10, 20}, {0, -1, 0}, 8.1f));
}

TEST_F(PhysicsTest, GroundPlaneHitIsExact) {
    GameObject* ground = AddBody("Ground", {Shape::Plane, false, {0, 0, 0}});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({3, 10, 7}, {0, -20, 0}, 20, Physics::AllLayers, hit));
    EXPECT_EQ(hit.point, Vector3(3, 0, 7));
    EXPECT_EQ(hit.distance, 10);
    EXPECT_EQ(hit.normal, Vector3(0, 1, 0));
    ASSERT_TRUE(Physics::Raycast({12345, 10, -6789}, {0, -1, 0}, Physics::Infinity, Physics::AllLayers, hit));
    EXPECT_EQ(hit.point, Vector3(12345, 0, -6789));
    // Below the ground is inside it; rays going up or level miss.
    EXPECT_FALSE(Physics::Raycast({0, -1, 0}, {0, -1, 0}));
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, 1, 0}));
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {1, 0, 0}));

    ground->transform()->SetPosition({0, -2, 0});
    Physics::SyncTransforms();
    ASSERT_TRUE(Physics::Raycast({3, 10, 7}, {0, -1, 0}, 20, Physics::AllLayers, hit));
    EXPECT_EQ(hit.distance, 12);
}

// ---- overlap queries ------------------------------------------------------------------------------

TEST_F(PhysicsTest, OverlapSphereFindsWhatTouchesTheBallInCreationOrder) {
    GameObject* ground = AddBody("Ground", {Shape::Plane, false, {0, -5, 0}});
    GameObject* a = Add("A", {0, 0, 0});
    GameObject* b = AddBody("B", {Shape::Sphere, true, {3.4f, 0, 0}});
    GameObject* c = Add("C", {0, 0, 3.6f});  // face at z = 3.1, beyond the ball
    b->layer = 9;
    c->layer = 9;
    const auto all = Physics::OverlapSphere({0.2f, 0, 0}, 2.8f);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], a->GetComponent<Collider>());
    EXPECT_EQ(all[1], b->GetComponent<Collider>());
    EXPECT_EQ(Physics::OverlapSphere({0.2f, 0, 0}, 2.8f, 1 << 9), std::vector<Collider*>{b->GetComponent<Collider>()});
    EXPECT_EQ(Physics::OverlapSphere({0, -3, 0}, 2.0f), std::vector<Collider*>{ground->GetComponent<Collider>()});
}

// ---- queries over a wide world ------------------------------------------------------------------

// What the queries keep of a volume gives, from outside, what the volume's own tests give: the same
// hit, distance and normal to the bit, and no hit where the volume holds the origin, also for a
// ray cast in a pair; the grid's quick look at a box or ball in its cells rules out exactly the rays
// those tests miss. Origins lie on a
// lattice through the volumes, on their faces and far off; directions run along the axes, slant, and
// carry components too small for a reciprocal.
TEST(RayTargetTest, HitsFromOutsideWhatItsVolumeHits) {
    using Kind = Collider::Volume::Kind;
    const Quaternion turned = EulerToQuaternion(Vector3(20, 35, -10));
    const Collider::Volume volumes[] = {
        {Kind::Box, {0.5f, 0, -0.25f}, turned, {1, 0.5f, 2}},
        {Kind::Box, {0, 0, 0}, {1, 0, 0, 0}, {1, 1, 1}},  // faces on the lattice
        {Kind::Box, {0, 0, 0}, EulerToQuaternion(Vector3(0, 90, 0)), {2, 0, 0.5f}},  // flat
        {Kind::Box, {3e4f, 0, 0}, turned, {1, 1, 1}},  // far out
        {Kind::Sphere, {0.25f, 0.5f, 0}, {1, 0, 0, 0}, {1.5f, 1.5f, 1.5f}},
        {Kind::Sphere, {0, 0, 0}, {1, 0, 0, 0}, {0, 0, 0}},
        {Kind::Plane, {0, -0.5f, 0}, EulerToQuaternion(Vector3(15, 0, 5)), {0, 0, 0}},
        {Kind::None, {0, 0, 0}, {1, 0, 0, 0}, {1, 1, 1}},
    };
    const Vector3 directions[] = {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {0.6f, 0, 0.8f}, {-0.48f, 0.6f, 0.64f},
                                  {1e-40f, 0, -1}, {0, 1, 1e-38f}};
    const float reaches[] = {0.5f, 3, Physics::Infinity};
    const Vector3 besides[] = {{2, 0, 0}, {0, 0, 0}, {-0.5f, 1.25f, 0.75f}, {0, 0, -1.5f}};
    int k = 0;
    for (const Collider::Volume& v : volumes) {
        SCOPED_TRACE(static_cast<int>(&v - volumes));
        const Collider::RayTarget target(v);
        for (float x = -3; x <= 3; x += 0.5f)
            for (float y = -2; y <= 2; y += 0.5f)
                for (float z = -3; z <= 3; z += 0.75f) {
                    ++k;
                    const Vector3 origin(x, y, z);
                    const Vector3 unit = glm::normalize(directions[k % 7]);
                    const float reach = reaches[k % 3];
                    float d0 = -1, d1 = -1;
                    Vector3 n0(-1), n1(-1);
                    const bool expected = v.Raycast(origin, unit, reach, d0, n0) && !v.Contains(origin);
                    ASSERT_EQ(target.RaycastFromOutside(origin, unit, reach, d1, n1), expected) << "ray " << k;
                    if (expected) {
                        ASSERT_EQ(std::memcmp(&d0, &d1, sizeof d0), 0) << "ray " << k;
                        ASSERT_EQ(std::memcmp(&n0, &n1, sizeof n0), 0) << "ray " << k;
                    }
                    // Cast in a pair with a ray from beside it, each asked for or not, it hits the same.
                    const Vector3 origins[2] = {origin, origin + besides[k % 4]};
                    const unsigned rays = 1u + static_cast<unsigned>(k % 3);
                    float pd[2] = {-1, -1};
                    Vector3 pn[2] = {Vector3(-1), Vector3(-1)};
                    const unsigned hit = target.RaycastPairFromOutside(origins, unit, reach, rays, pd, pn);
                    const Collider::RayFilter filter(target);
                    if (v.kind == Kind::Box || v.kind == Kind::Sphere) {
                        ASSERT_EQ(filter.Hits(origins, 2, unit, reach, rays), hit) << "ray " << k;
                    }
                    for (int r = 0; r < 2; ++r) {
                        float d = -1;
                        Vector3 n(-1);
                        const bool alone = rays >> r & 1u && target.RaycastFromOutside(origins[r], unit, reach, d, n);
                        ASSERT_EQ((hit >> r & 1u) != 0, alone) << "ray " << k << " of a pair, " << r;
                        if (!alone) continue;
                        ASSERT_EQ(std::memcmp(&d, &pd[r], sizeof d), 0) << "ray " << k << " of a pair, " << r;
                        ASSERT_EQ(std::memcmp(&n, &pn[r], sizeof n), 0) << "ray " << k << " of a pair, " << r;
                    }
                }
    }
}


// Queries look only near where they go: over a wide scatter of boxes and balls (turned, stretched,
// huge, far out, moved after the first queries, a few moving alone) every ray and ball finds what a look at every
// volume finds, in the same order.
TEST_F(PhysicsTest, QueriesOverAWideScatterFindWhatEveryVolumeFinds) {
    Random::InitState(11);
    std::vector<Collider*> all;
    for (int i = 0; i < 400; ++i) {
        const Vector3 at(Random::Range(-300.0f, 300.0f), Random::Range(-2.0f, 4.0f), Random::Range(-300.0f, 300.0f));
        std::string name = "C";
        name += std::to_string(i);
        GameObject* g = AddBody(name, {i % 3 == 0 ? Shape::Sphere : Shape::Box, i % 2 == 0, at});
        g->transform()->SetEulerAngles({Random::Range(0.0f, 40.0f), Random::Range(0.0f, 360.0f), 0});
        const float s = i % 50 == 0 ? 120.0f : Random::Range(0.2f, 6.0f);  // now and then one wider than many cells
        g->transform()->localScale = Vector3(s, Random::Range(0.5f, 3.0f), Random::Range(0.5f, 4.0f));
        if (i == 7) g->transform()->SetPosition({40000, 0, -25000});  // far out of the others' ground
        all.push_back(g->GetComponent<Collider>());
    }
    auto everyHit = [&](Vector3 origin, Vector3 unit, float reach) {
        std::vector<std::pair<float, Collider*>> hits;
        for (Collider* c : all) {
            const Collider::Volume v = c->WorldVolume();
            float d;
            Vector3 n;
            if (!v.Contains(origin) && v.Raycast(origin, unit, reach, d, n)) hits.emplace_back(d, c);
        }
        std::stable_sort(hits.begin(), hits.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        std::vector<Collider*> out;
        for (const auto& h : hits) out.push_back(h.second);
        return out;
    };
    auto ask = [&](int round) {
        Physics::SyncTransforms();
        for (int k = 0; k < 300; ++k) {
            const Vector3 origin(Random::Range(-350.0f, 350.0f), Random::Range(-3.0f, 6.0f), Random::Range(-350.0f, 350.0f));
            Vector3 dir(Random::Range(-1.0f, 1.0f), Random::Range(-0.2f, 0.2f), Random::Range(-1.0f, 1.0f));
            if (k % 5 == 1) dir = {0, -1, 0};
            if (k % 5 == 2) dir = {k % 2 ? 1.0f : -1.0f, 0, 0};
            if (glm::length(dir) < 1e-3f) dir = {0, 0, 1};
            const float reach = k % 4 == 0 ? Physics::Infinity : Random::Range(0.5f, 80.0f);
            const Vector3 unit = glm::normalize(dir);
            std::vector<Collider*> found;
            for (const RaycastHit& h : Physics::RaycastAll(origin, dir, reach)) found.push_back(h.collider);
            const std::vector<Collider*> expected = everyHit(origin, unit, reach);
            ASSERT_EQ(found, expected) << "round " << round << " ray " << k;
            RaycastHit nearest;
            ASSERT_EQ(Physics::Raycast(origin, dir, reach, Physics::AllLayers, nearest), !expected.empty());
            if (!expected.empty()) {
                EXPECT_EQ(nearest.collider, expected.front());
            }

            const float radius = Random::Range(0.0f, 30.0f);
            std::vector<Collider*> touching;
            for (Collider* c : all)
                if (c->WorldVolume().OverlapsSphere(origin, radius)) touching.push_back(c);
            ASSERT_EQ(Physics::OverlapSphere(origin, radius), touching) << "round " << round << " ball " << k;
        }
    };
    ask(0);
    for (Collider* c : all) c->transform()->Translate({Random::Range(-20.0f, 20.0f), 0, Random::Range(-20.0f, 20.0f)});
    ask(1);
    // A few moving while the rest stand: out past the scatter, far out, grown wide, back in.
    for (int round = 2; round < 5; ++round) {
        for (int i = 10; i < 400; i += 40) {
            Transform* t = all[static_cast<size_t>(i)]->transform();
            if (i == 50) t->SetPosition({round == 3 ? 40000.0f : 10.0f * static_cast<float>(round), 0, 0});
            else if (i == 90) t->localScale = Vector3(round == 2 ? 150.0f : 2.0f, 1, 1);
            else t->Translate({Random::Range(-200.0f, 200.0f) * static_cast<float>(round), 0, Random::Range(-200.0f, 200.0f)});
        }
        ask(round);
    }
    // From far out, a long ray still finds the scatter.
    std::vector<Collider*> found;
    for (const RaycastHit& h : Physics::RaycastAll({-90000, 1, 0}, {1, 0, 0})) found.push_back(h.collider);
    EXPECT_EQ(found, everyHit({-90000, 1, 0}, {1, 0, 0}, Physics::Infinity));
}

// Short rays, as a car's feelers and a look down at the ground, over a dense pack of turned boxes and
// balls: from a lattice of origins that runs along the cells' borders, along faces and through the
// volumes, every ray, alone or cast in a pair, gets what a look at every volume gives, point, normal
// and distance to the bit.
// So it stays when a few move, one twice, when all move, when half turn, when some leave play and
// others come, when one leaves and comes back, and when some go far out, grow wider than many cells
// or long across many, also while the grid is made again, and come back.
TEST_F(PhysicsTest, ShortRaysInAPackGetWhatEveryVolumeGives) {
    Random::InitState(5);
    std::vector<Collider*> live;  // creation order, the order of equal hits
    auto addBody = [&](int i, Vector3 at) {
        std::string name = "B";
        name += std::to_string(i);
        GameObject* g = AddBody(name, {i % 5 == 0 ? Shape::Sphere : Shape::Box, i % 3 == 0, at});
        if (i % 4 == 1) g->transform()->SetEulerAngles({0, Random::Range(0.0f, 360.0f), 0});
        if (i % 4 == 2) g->transform()->SetEulerAngles({Random::Range(-30.0f, 30.0f), Random::Range(0.0f, 360.0f), 0});
        g->transform()->localScale = Vector3(Random::Range(0.5f, 2.0f), Random::Range(0.5f, 1.5f), Random::Range(1.0f, 4.5f));
        if (i % 7 == 0) g->layer = 8;
        live.push_back(g->GetComponent<Collider>());
        return g;
    };
    // The grid's low corner near the world's origin, so its 4 m cells have their borders on whole metres.
    GameObject* corner = AddBody("Corner", {Shape::Sphere, false, {0.5f, 0, 0.5f}});
    corner->transform()->localScale = Vector3(0.9f);
    live.push_back(corner->GetComponent<Collider>());
    int made = 0;
    for (int gx = 0; gx < 12; ++gx)
        for (int gz = 0; gz < 12; ++gz)
            addBody(made++, {2.5f + 4.5f * static_cast<float>(gx), Random::Range(0.0f, 1.0f), 2.5f + 4.5f * static_cast<float>(gz)});
    // Unturned boxes with faces on whole metres and on cell borders.
    for (int k = 0; k < 6; ++k) {
        std::string name = "Flat";
        name += std::to_string(k);
        GameObject* g = AddBody(name, {Shape::Box, false, {8.0f * static_cast<float>(k) + 4.5f, 0.5f, 12.5f}});
        g->transform()->localScale = Vector3(k % 2 ? 1.0f : 3.0f, 1, 1);
        live.push_back(g->GetComponent<Collider>());
    }

    struct Expected {
        RaycastHit nearest;
        std::vector<RaycastHit> all;
    };
    auto everyVolume = [&](Vector3 origin, Vector3 dir, float reach, int mask) {
        const Vector3 unit = dir / glm::length(dir);
        Expected e;
        for (Collider* c : live) {
            const Collider::Volume v = c->WorldVolume();
            float d;
            Vector3 n;
            if (!v.Raycast(origin, unit, reach, d, n) || v.Contains(origin) || !(mask >> c->gameObject->layer & 1)) continue;
            e.all.push_back({origin + unit * d, n, d, c, c->transform()});
        }
        std::stable_sort(e.all.begin(), e.all.end(), [](const RaycastHit& x, const RaycastHit& y) { return x.distance < y.distance; });
        if (!e.all.empty()) e.nearest = e.all.front();
        return e;
    };
    auto same = [](const RaycastHit& x, const RaycastHit& y) {
        return x.collider == y.collider && x.transform == y.transform && x.distance == y.distance && x.point == y.point &&
               x.normal == y.normal;
    };
    // Also directions with a component too small for its reciprocal.
    const Vector3 directions[] = {{1, 0, 0},      {-1, 0, 0},           {0, 0, 1},     {0, 0, -1},
                                  {1, 0, 1},      {-1, 0, 1},           {0.3f, 0, -1}, {0, -1, 0},
                                  {0.2f, -1, 0.1f}, {1, 1e-35f, 0.5f}, {1e-40f, 0, -1}};
    const float reaches[] = {0.5f, 3, 3.999f, 4, 4.001f, 6};
    // A second origin a feeler's width away, across cell borders, on the same spot, up and down.
    const Vector3 sides[] = {{2, 0, 0}, {-1.5f, 0, 1.5f}, {0, 0, 0}, {0.5f, -0.6f, -2}};
    auto ask = [&](const char* round) {
        SCOPED_TRACE(round);
        Physics::SyncTransforms();
        int k = 0;
        for (float x = -1; x <= 57; x += 2.25f)
            for (float z = -1; z <= 57; z += 3.5f)
                for (float y : {0.2f, 0.75f}) {
                    ++k;
                    const Vector3 origin(x, y, z);
                    const Vector3 dir = directions[k % 11] * (k % 2 ? 1.0f : 2.5f);
                    const float reach = reaches[k % 6];
                    const int mask = k % 5 == 0 ? ~(1 << 8) : Physics::AllLayers;
                    const Expected e = everyVolume(origin, dir, reach, mask);
                    RaycastHit hit;
                    ASSERT_EQ(Physics::Raycast(origin, dir, reach, LayerMask{mask}, hit), !e.all.empty())
                        << "ray " << k << " from " << x << ", " << y << ", " << z;
                    if (!e.all.empty()) {
                        ASSERT_TRUE(same(hit, e.nearest)) << "ray " << k;
                    }
                    const std::vector<RaycastHit> all = Physics::RaycastAll(origin, dir, reach, mask);
                    ASSERT_EQ(all.size(), e.all.size()) << "ray " << k;
                    for (size_t i = 0; i < all.size(); ++i) ASSERT_TRUE(same(all[i], e.all[i])) << "ray " << k << " hit " << i;
                    // With a second ray beside it, as a car's two feelers, each gets what it gets alone.
                    const Vector3 beside = origin + sides[k % 4];
                    const Expected e2 = everyVolume(beside, dir, reach, mask);
                    RaycastHit pair[2];
                    const unsigned got = Physics::RaycastPair({origin, beside}, dir, reach, mask, pair);
                    ASSERT_EQ(got, (e.all.empty() ? 0u : 1u) | (e2.all.empty() ? 0u : 2u)) << "pair " << k;
                    if (got & 1u) {
                        ASSERT_TRUE(same(pair[0], e.nearest)) << "pair " << k;
                    }
                    if (got & 2u) {
                        ASSERT_TRUE(same(pair[1], e2.nearest)) << "pair " << k;
                    }
                }
    };
    ask("as made");
    for (size_t i : {3u, 40u, 77u}) live[i]->transform()->Translate({Random::Range(-3.0f, 3.0f), 0, Random::Range(-3.0f, 3.0f)});
    ask("a few moved");
    for (Collider* c : live) c->transform()->Translate({Random::Range(-1.0f, 1.0f), 0, Random::Range(-1.0f, 1.0f)});
    ask("all moved");
    for (size_t i = 0; i < live.size(); i += 2) live[i]->transform()->Rotate({0, Random::Range(-40.0f, 40.0f), 0});
    ask("half turned");
    for (size_t i : {90u, 50u, 10u}) {
        live[i]->gameObject->SetActive(false);
        live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
    }
    live[20]->SetEnabled(false);
    live.erase(live.begin() + 20);
    for (int i = 0; i < 4; ++i) addBody(made++, {Random::Range(0.0f, 50.0f), 0.5f, Random::Range(0.0f, 50.0f)});
    ask("some gone, some new");
    live[3]->transform()->Translate({2.5f, 0, 0});
    Physics::SyncTransforms();
    live[3]->transform()->Translate({0, 0, -3.0f});
    ask("one moved twice");
    // Out of play and back: the same collider, in its place of the creation order again.
    Collider* away = live[11];
    live.erase(live.begin() + 11);
    away->gameObject->SetActive(false);
    live[12]->transform()->Translate({0, 0, 1.5f});
    live[12]->transform()->Translate({-2.0f, 0, 0});
    ask("one gone, one moved twice in a step");
    away->gameObject->SetActive(true);
    away->transform()->Translate({1.0f, 0, 1.0f});
    live.insert(live.begin() + 11, away);
    ask("back in play, moved");
    live[5]->transform()->SetPosition({40000, 0, 0});
    live[6]->transform()->localScale = Vector3(150, 1, 1);
    live[7]->transform()->SetPosition({30, 0.5f, 30});
    live[8]->transform()->localScale = Vector3(30, 1, 1);  // across many cells, not too wide for them
    live[9]->transform()->localScale = Vector3(150, 1, 1);
    ask("far out, wide, long, moved in");
    addBody(made++, {12, 0.5f, 40});
    ask("far out, wide and long when the grid is made again");
    live[5]->transform()->SetPosition({20, 0.5f, 20});
    live[6]->transform()->localScale = Vector3(1, 1, 2);
    live[8]->transform()->localScale = Vector3(1, 1, 1);
    live[9]->transform()->localScale = Vector3(1, 1, 1);
    ask("back");
}

// Syncing leaves a collider alone while nothing its volume is made from changed: each of those, at any
// depth of the hierarchy and also past the depth it remembers, still reaches the queries.
TEST_F(PhysicsTest, QueriesFollowEveryChangeAVolumeIsMadeFrom) {
    Transform* root = Make("Root")->transform();
    Transform* mid = Make("Mid", root)->transform();
    GameObject* boxObject = Make("Box", mid);
    auto* box = boxObject->AddComponent<BoxCollider>();
    GameObject* ballObject = Make("Ball", mid);
    auto* ball = ballObject->AddComponent<SphereCollider>();
    ballObject->transform()->localPosition = Vector3(-4, 0, 2);
    Transform* own = boxObject->transform();
    std::vector<Transform*> holders;
    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    const std::vector<Change> changes = {
        {"own position", [&] { own->localPosition = Vector3(1.5f, 0, 0); }},
        {"own rotation", [&] { own->SetLocalEulerAngles({0, 30, 0}); }},
        {"own scale", [&] { own->localScale = Vector3(3, 1, 1); }},
        {"parent position", [&] { mid->localPosition = Vector3(0, 0, -2.5f); }},
        {"root scale", [&] { root->localScale = Vector3(1.5f, 1.5f, 1.5f); }},
        {"root rotation", [&] { root->SetLocalEulerAngles({0, -50, 0}); }},
        {"box center", [&] { box->center = Vector3(0, 0, 2); }},
        {"box size", [&] { box->size = Vector3(4, 1, 0.5f); }},
        {"ball radius", [&] { ball->radius = 2.5f; }},
        {"ball center", [&] { ball->center = Vector3(1, 0, -1); }},
        {"one level up", [&] { own->SetParent(root, false); }},
        {"under more holders than are remembered",
         [&] {
             for (int i = 0; i < 4; ++i) {
                 holders.push_back(Make("Holder" + std::to_string(i))->transform());
                 if (i > 0) holders[i]->SetParent(holders[i - 1], false);
             }
             root->SetParent(holders.back(), false);
         }},
        {"the top holder", [&] { holders.front()->localPosition = Vector3(2, 0, 3); }},
        {"the top holder again", [&] { holders.front()->SetLocalEulerAngles({0, 70, 0}); }},
        {"nothing", [] {}},
    };
    const std::vector<Collider*> all = {box, ball};
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        change.apply();
        Physics::SyncTransforms();
        for (int x = -12; x <= 12; ++x)
            for (int z = -12; z <= 12; ++z) {
                const Vector3 origin(static_cast<float>(x) * 0.75f, 10, static_cast<float>(z) * 0.75f);
                std::vector<std::pair<Collider*, float>> expected, found;
                for (Collider* c : all) {
                    float d;
                    Vector3 n;
                    if (c->WorldVolume().Raycast(origin, {0, -1, 0}, 20, d, n)) expected.emplace_back(c, d);
                }
                for (const RaycastHit& h : Physics::RaycastAll(origin, {0, -1, 0}, 20)) found.emplace_back(h.collider, h.distance);
                std::sort(expected.begin(), expected.end(), [](const auto& p, const auto& q) { return p.second < q.second; });
                ASSERT_EQ(found, expected) << "ray at " << x << ", " << z;
            }
    }
}

// More colliders than are paired one by one, so the pairs come from the broadphase's cells: a box
// driven along a row of them enters and leaves each one once, in turn.
TEST_F(PhysicsTest, AMoverAlongALongRowEntersAndLeavesEachBoxOnceInTurn) {
    constexpr int kRow = 120;
    constexpr float kSpacing = 3;
    auto name = [](int i) {
        std::string n = "R";
        n += std::to_string(i);
        return n;
    };
    for (int i = 0; i < kRow; ++i) Add(name(i), {kSpacing * static_cast<float>(i), 0, 0}, true);
    GameObject* mover = Add("M", {-kSpacing, 0, 0}, true);
    while (mover->transform()->position().x < kSpacing * kRow) {
        mover->transform()->Translate({0.25f, 0, 0}, Space::World);
        FixedSteps(1);
    }
    std::vector<std::string> heard, expected;
    for (const std::string& line : log)
        if (line.rfind("M enter", 0) == 0 || line.rfind("M exit", 0) == 0) heard.push_back(line);
    for (int i = 0; i < kRow; ++i) {
        expected.push_back("M enter " + name(i));
        expected.push_back("M exit " + name(i));
    }
    EXPECT_EQ(heard, expected);
}

// ---- a moving scatter against a model of its overlaps ------------------------------------------

namespace {
// The partners its object is overlapping, as the callbacks tell them.
class Partners : public Component {
public:
    std::set<std::string> now;
    int enters = 0;
    void OnTriggerEnter(Collider& other) override {
        ++enters;
        EXPECT_TRUE(now.insert(other.gameObject->name).second) << gameObject->name << " enters " << other.gameObject->name;
    }
    void OnTriggerExit(Collider& other) override {
        EXPECT_EQ(now.erase(other.gameObject->name), 1u) << gameObject->name << " leaves " << other.gameObject->name;
    }
};
}  // namespace

// Boxes on holders that move a lattice step, jump, turn a quarter, grow, trade holders, change size and
// trigger flag, leave and come back, die and are born, all while others stand. Every place is on a
// half-metre lattice and every half size chosen so that two boxes either overlap or stand apart by at
// least 5 cm: after each step each box's partners are exactly those its volume overlaps, and a pair
// that goes on overlapping is not entered again.
class PhysicsScatterModelTest : public PhysicsTest, public ::testing::WithParamInterface<int> {};

TEST_P(PhysicsScatterModelTest, OverlapsFollowEveryMoveAndOnlyNewOnesAreEntered) {
    const int count = GetParam();
    const int reach = count < 48 ? 6 : 16;  // lattice steps from the middle
    const float halves[] = {0.4f, 0.65f, 0.9f};
    Random::InitState(17);
    struct Holder {
        Transform* t;
        int x, z, turn, scale;
    };
    struct Box {
        GameObject* g = nullptr;
        size_t holder = 0;
        float hx = 0.4f, hz = 0.4f;
        bool trigger = true, active = true;
    };
    std::vector<Holder> holders;
    std::vector<Box> boxes;
    int born = 0;
    auto lattice = [&] { return Random::Range(-reach, reach + 1); };
    auto place = [](Holder& h) {
        h.t->localPosition = Vector3(0.5f * static_cast<float>(h.x), 0, 0.5f * static_cast<float>(h.z));
        h.t->SetLocalEulerAngles({0, 90.0f * static_cast<float>(h.turn), 0});
        h.t->localScale = Vector3(static_cast<float>(h.scale));
    };
    auto shape = [&](Box& b) {
        auto* c = b.g->GetComponent<BoxCollider>();
        c->size = Vector3(2 * b.hx, 0.8f, 2 * b.hz);
        c->isTrigger = b.trigger;
    };
    auto named = [](const char* prefix, int i) {
        std::string n = prefix;
        n += std::to_string(i);
        return n;
    };
    auto birth = [&](size_t holder) {
        Box b;
        b.g = Make(named("B", born++), holders[holder].t);
        b.g->AddComponent<BoxCollider>();
        b.g->AddComponent<Partners>();
        b.holder = holder;
        b.hx = halves[Random::Range(0, 3)], b.hz = halves[Random::Range(0, 3)];
        b.trigger = Random::Range(0, 4) != 0;
        shape(b);
        return b;
    };
    for (int i = 0; i < count; ++i) {
        holders.push_back({Make(named("H", i))->transform(), lattice(), lattice(), Random::Range(0, 4), 1});
        place(holders.back());
        boxes.push_back(birth(static_cast<size_t>(i)));
    }

    // The world's box of each in play: half sizes grown by the holder's scale, swapped by an odd turn.
    struct Span {
        float x, z, hx, hz;
    };
    auto span = [&](const Box& b) {
        const Holder& h = holders[b.holder];
        const float s = static_cast<float>(h.scale);
        const bool swap = h.turn % 2 != 0;
        return Span{0.5f * static_cast<float>(h.x), 0.5f * static_cast<float>(h.z), s * (swap ? b.hz : b.hx),
                    s * (swap ? b.hx : b.hz)};
    };
    auto model = [&] {
        std::map<std::string, std::set<std::string>> m;
        for (const Box& a : boxes) {
            if (!a.active) continue;
            std::set<std::string>& partners = m[a.g->name];
            for (const Box& b : boxes) {
                if (&a == &b || !b.active || (!a.trigger && !b.trigger)) continue;
                const Span p = span(a), q = span(b);
                if (std::abs(p.x - q.x) < p.hx + q.hx && std::abs(p.z - q.z) < p.hz + q.hz) partners.insert(b.g->name);
            }
        }
        return m;
    };

    std::map<std::string, std::set<std::string>> before;  // nothing entered before the first step
    for (int round = 0; round < 40; ++round) {
        for (size_t i = 0; i < boxes.size(); ++i) {
            Box& b = boxes[i];
            Holder& h = holders[b.holder];
            switch (Random::Range(0, 14)) {
                case 0: h.x += Random::Range(-1, 2), h.z += Random::Range(-1, 2), place(h); break;
                case 1: h.x = lattice(), h.z = lattice(), place(h); break;
                case 2: h.turn = (h.turn + 1) % 4, place(h); break;
                case 3: h.scale = 3 - h.scale, place(h); break;
                case 4:
                    b.holder = static_cast<size_t>(Random::Range(0, count));
                    b.g->transform()->SetParent(holders[b.holder].t, false);
                    break;
                case 5: b.hx = halves[Random::Range(0, 3)], shape(b); break;
                case 6: b.trigger = !b.trigger, shape(b); break;
                case 7:
                    b.active = !b.active;
                    b.g->SetActive(b.active);
                    b.g->GetComponent<Partners>()->now.clear();  // leaving play, it is not told
                    break;
                case 8:
                    if (!b.active) break;
                    Destroy(b.g);
                    b = birth(static_cast<size_t>(Random::Range(0, count)));
                    break;
                default: break;  // standing
            }
        }
        // Those just born are in play at once; the dead go at the end of the frame, telling their partners.
        std::map<std::string, std::set<std::string>> now = model();
        FixedSteps(1);
        for (Box& b : boxes) {
            if (!b.active) continue;
            Partners& p = *b.g->GetComponent<Partners>();
            const std::set<std::string>& expected = now[b.g->name];
            ASSERT_EQ(p.now, expected) << "round " << round << ", " << b.g->name;
            int fresh = 0;
            for (const std::string& partner : expected) fresh += before[b.g->name].contains(partner) ? 0 : 1;
            EXPECT_EQ(p.enters, fresh) << "round " << round << ", " << b.g->name;
            p.enters = 0;
        }
        before = std::move(now);
    }
}
INSTANTIATE_TEST_SUITE_P(Counts, PhysicsScatterModelTest, ::testing::Values(20, 200));

// A box over the ground, and the ground under it, each moved, turned or tilted in turn: the box is
// inside the ground exactly while a corner lies below it, with every change in either seen at once.
TEST_F(PhysicsTest, GroundContactsFollowMovesAndTurnsOfTheBoxAndTheGround) {
    GameObject* ground = AddBody("Ground", {Shape::Plane, false, {0, 0, 0}});
    GameObject* box = Add("Box", {3, 0.7f, 0}, true);  // unit box, its bottom 0.2 above the ground
    GameObject* still = Add("Still", {-3, 0.3f, 0}, true);  // 0.2 into the ground
    struct Change {
        const char* name;
        std::function<void()> apply;
        bool boxIn, stillIn;
    };
    const std::vector<Change> changes = {
        {"nothing", [] {}, false, true},
        {"box down", [&] { box->transform()->SetPosition({3, 0.3f, 0}); }, true, true},
        {"box along", [&] { box->transform()->SetPosition({5, 0.3f, 2}); }, true, true},
        {"box up", [&] { box->transform()->SetPosition({5, 0.6f, 2}); }, false, true},
        // Turned 45 degrees about z, a corner reaches 0.71 below the middle, 0.6 up.
        {"box turned", [&] { box->transform()->SetLocalEulerAngles({0, 0, 45}); }, true, true},
        {"box turned back", [&] { box->transform()->SetLocalEulerAngles({0, 0, 0}); }, false, true},
        {"ground up", [&] { ground->transform()->SetPosition({0, 0.4f, 0}); }, true, true},
        {"ground down", [&] { ground->transform()->SetPosition({0, -0.4f, 0}); }, false, false},
        // Tilted about z: the ground rises toward -x, under the still box, and falls under the other.
        {"ground tilted", [&] {
             ground->transform()->SetPosition({0, 0, 0});
             ground->transform()->SetLocalEulerAngles({0, 0, -20});
         }, false, true},
        {"ground tilted the other way", [&] { ground->transform()->SetLocalEulerAngles({0, 0, 20}); }, true, false},
        {"ground level", [&] { ground->transform()->SetLocalEulerAngles({0, 0, 0}); }, false, true},
    };
    auto in = [&](GameObject* g) { return Probe(g).enters > Probe(g).exits; };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        change.apply();
        FixedSteps(1);
        EXPECT_EQ(in(box), change.boxIn);
        EXPECT_EQ(in(still), change.stillIn);
    }
}

namespace {
btTransform BulletPose(const Collider::Volume& v) {
    return btTransform(btQuaternion(v.rotation.x, v.rotation.y, v.rotation.z, v.rotation.w),
                       btVector3(v.center.x, v.center.y, v.center.z));
}

// How far a box or ball reaches into the ground, as Bullet's convex-plane contact finds it.
float DepthBelow(const Collider::Volume& ground, const Collider::Volume& v) {
    const btTransform g = BulletPose(ground), c = BulletPose(v);
    const btStaticPlaneShape plane(btVector3(0, 1, 0), 0);
    std::unique_ptr<btConvexShape> shape;
    if (v.kind == Collider::Volume::Kind::Box) shape = std::make_unique<btBoxShape>(btVector3(v.extents.x, v.extents.y, v.extents.z));
    else shape = std::make_unique<btSphereShape>(v.extents.x);
    const btTransform planeInConvex = c.inverse() * g;
    const btTransform convexInPlane = g.inverse() * c;
    const btVector3 deepest = shape->localGetSupportingVertex(planeInConvex.getBasis() * -plane.getPlaneNormal());
    return plane.getPlaneNormal().dot(convexInPlane(deepest)) - plane.getPlaneConstant();
}
}  // namespace

// Boxes and balls of many sizes and turns (free, quarter turns with their exact zeros, about the up
// axis only) set a few units in the last place above or below the ground's surface, under a level,
// a raised, a turned and a tilted ground, then some only raised or lowered by a unit or two, some
// left standing and some placed again: each is inside it exactly when Bullet's own arithmetic puts
// its deepest point below it.
TEST_F(PhysicsTest, GroundContactsAgreeWithBulletToTheLastBit) {
    struct Ground {
        const char* name;
        Vector3 position, angles;
    };
    const Ground grounds[] = {
        {"level", {0, 0, 0}, {0, 0, 0}},
        {"level, raised", {3, 0.37f, -2}, {0, 0, 0}},
        {"turned about the up axis", {0, 0, 0}, {0, 30, 0}},
        {"tilted", {0, 0.1f, 0}, {0, 0, -7}},
    };
    GameObject* ground = AddBody("Ground", {Shape::Plane, false, {0, 0, 0}});
    Random::InitState(29);
    std::vector<GameObject*> shapes;
    for (int i = 0; i < 160; ++i) {
        const bool box = i % 2 == 0;
        std::string name = "S";
        name += std::to_string(i);
        GameObject* g = AddBody(name, {box ? Shape::Box : Shape::Sphere, true, {8.0f * i, 1, 0}});
        if (box) g->GetComponent<BoxCollider>()->size = {Random::Range(0.2f, 3.0f), Random::Range(0.2f, 3.0f), Random::Range(0.2f, 3.0f)};
        else g->GetComponent<SphereCollider>()->radius = Random::Range(0.2f, 1.5f);
        shapes.push_back(g);
    }
    auto turn = [](int i) {
        switch (i % 4) {
            case 0: return Vector3(Random::Range(0.0f, 360.0f), Random::Range(0.0f, 360.0f), Random::Range(0.0f, 360.0f));
            case 1: return Vector3(90.0f * Random::Range(0, 4), 90.0f * Random::Range(0, 4), 90.0f * Random::Range(0, 4));
            default: return Vector3(0, Random::Range(0.0f, 360.0f), 0);
        }
    };
    // A few units in the last place above or below the surface, turned anew.
    auto place = [&](size_t i, const Collider::Volume& plane) {
        Transform* t = shapes[i]->transform();
        const Collider& c = *shapes[i]->GetComponent<Collider>();
        t->SetLocalEulerAngles(turn(static_cast<int>(i)));
        t->SetPosition({8.0f * static_cast<float>(i), 1, Random::Range(-3.0f, 3.0f)});
        // Straight down onto a tilted ground is a little longer than its depth: a few goes.
        Vector3 at = t->position();
        for (int go = 0; go < 4; ++go) {
            at.y -= DepthBelow(plane, c.WorldVolume());
            t->SetPosition(at);
        }
        for (int k = Random::Range(-3, 4); k != 0; k += k > 0 ? -1 : 1)
            at.y = std::nextafter(at.y, k > 0 ? INFINITY : -INFINITY);
        t->SetPosition(at);
    };
    // Only the height, by a unit or two in the last place: the turn stays.
    auto nudge = [&](size_t i) {
        Transform* t = shapes[i]->transform();
        Vector3 at = t->position();
        for (int k = Random::Range(1, 3); k > 0; --k) at.y = std::nextafter(at.y, i % 2 ? INFINITY : -INFINITY);
        t->SetPosition(at);
    };
    for (const Ground& pose : grounds) {
        SCOPED_TRACE(pose.name);
        ground->transform()->SetPosition(pose.position);
        ground->transform()->SetLocalEulerAngles(pose.angles);
        const Collider::Volume plane = ground->GetComponent<PlaneCollider>()->WorldVolume();
        // Every shape placed; then a third nudged, a third left standing and a third placed again.
        for (int phase = 0; phase < 2; ++phase) {
            SCOPED_TRACE(phase == 0 ? "placed" : "nudged, standing or placed again");
            for (size_t i = 0; i < shapes.size(); ++i) {
                if (phase == 0 || i % 3 == 2) place(i, plane);
                else if (i % 3 == 0) nudge(i);
            }
            std::vector<bool> inside;
            int below = 0;
            for (GameObject* g : shapes) {
                inside.push_back(DepthBelow(plane, g->GetComponent<Collider>()->WorldVolume()) < 0);
                below += inside.back() ? 1 : 0;
            }
            // Both sides of the surface are met.
            EXPECT_GT(below, 20);
            EXPECT_LT(below, 140);
            FixedSteps(1);
            for (size_t i = 0; i < shapes.size(); ++i)
                EXPECT_EQ(Probe(shapes[i]).enters > Probe(shapes[i]).exits, inside[i]) << shapes[i]->name;
        }
    }
}
