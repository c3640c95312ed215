/*
 * Runs the same balls and boxes through two Bullet collision worlds, one with the default
 * algorithms and one with the project's collision configuration, and requires the two to agree.
 * World owns a whole collision setup; its Add puts shapes in, Step moves them through bounding
 * boxes, pairs and contacts, and Manifold and Penetrating read the outcome by index. Objects must
 * go into both worlds in the same order, since that index is the only link between a body in one
 * and its twin in the other. One test compares single contacts in detail, the other compares
 * overlap over a long run of moving shapes.
 */
#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/PhysicsBroadphase.h"
#include "platform/PhysicsCollisionConfiguration.h"
#include "platform/Random.h"

namespace {
// A collision world with either Bullet's default algorithms or ours for balls against boxes.
struct World {
    // Declared first because the dispatcher and the world are built from it; members die in
    // reverse order, so it also outlives both.
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    btCollisionDispatcher dispatcher;
    PhysicsBroadphase broadphase;
    btCollisionWorld world;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    // An object's position here equals its user index. Declared after the shapes, so the objects
    // go before the shapes they point to.
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    explicit World(bool ours)
        : config(ours ? std::make_unique<PhysicsCollisionConfiguration>() : std::make_unique<btDefaultCollisionConfiguration>()),
          dispatcher(config.get()),
          world(&dispatcher, &broadphase, config.get()) {}
    ~World() {
        // The world holds raw pointers and is destroyed after the objects, so each must be taken
        // out while it still exists.
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }

    // Shape and pose must be set before addCollisionObject, which computes the bounding box from
    // them. The index is read before the push, so the first object gets 0, the second 1.
    btCollisionObject& Add(std::unique_ptr<btCollisionShape> shape, const btTransform& pose) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape.get());
        o->setWorldTransform(pose);
        o->setUserIndex(static_cast<int>(objects.size()));
        world.addCollisionObject(o.get());
        shapes.push_back(std::move(shape));
        objects.push_back(std::move(o));
        return *objects.back();
    }
    void Step() {
        // Each stage feeds the next: pairs are found from the refreshed boxes, and the dispatcher
        // then fills manifolds for those pairs. Swapping them would test contacts against the
        // previous poses.
        world.updateAabbs();
        world.computeOverlappingPairs();
        dispatcher.dispatchAllCollisionPairs(broadphase.getOverlappingPairCache(), world.getDispatchInfo(), &dispatcher);
    }
    const btPersistentManifold* Manifold(int a, int b) const {
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const int x = m->getBody0()->getUserIndex(), y = m->getBody1()->getUserIndex();
            // Either body may be the manifold's first, so both orders match.
            if ((x == a && y == b) || (x == b && y == a)) return m;
        }
        return nullptr;
    }
    // The world's overlap: a contact point with a negative distance.
    bool Penetrating(int a, int b) const {
        const btPersistentManifold* m = Manifold(a, b);
        if (!m) return false;
        // A manifold alone proves nothing: it can be empty or hold points whose distance is still
        // positive.
        for (int k = 0; k < m->getNumContacts(); ++k)
            if (m->getContactPoint(k).getDistance() < 0) return true;
        return false;
    }
};

// The general test stops within its own tolerance: deep inside, its point may lie a millimetre off.
constexpr btScalar kClose = 2e-3f;

// The axis may have any length but zero, as it is normalized here; the angle is in radians.
btTransform Turned(btVector3 axis, btScalar angle, btVector3 at) { return btTransform(btQuaternion(axis.normalized(), angle), at); }
}  // namespace

// One ball against one box in both orders of the pair: the closed-form contact finds what Bullet's
// general convex test finds, the same overlap and, within its tolerance, the same point.
TEST(PhysicsBallBoxTest, FindsTheGeneralTestsContact) {
    // The ball's centre is in world space, so cases with a turned box map a box-local point
    // through its pose.
    struct Case {
        const char* name;
        btVector3 half;
        btTransform boxPose;
        btVector3 ball;
        btScalar radius;
    };
    const btTransform level = btTransform::getIdentity();
    const btTransform turned = Turned(btVector3(0.3f, 1, 0.2f), 0.8f, btVector3(2, 0.5f, -1));
    // With the box face at x = 1 and radius 0.5, a centre at 1.51 leaves a gap of 0.01, while 1.49
    // gives a distance of -0.01 and 1.1 gives -0.4.
    const Case cases[] = {
        {"far", {1, 0.5f, 2}, level, {5, 0, 0}, 0.5f},
        {"face, a little apart", {1, 0.5f, 2}, level, {1.51f, 0.1f, 0.3f}, 0.5f},
        {"face, within the threshold", {1, 0.5f, 2}, level, {1.505f, 0.1f, 0.3f}, 0.5f},
        {"face, just in", {1, 0.5f, 2}, level, {1.49f, 0.1f, 0.3f}, 0.5f},
        {"face, deep", {1, 0.5f, 2}, level, {1.1f, 0.1f, 0.3f}, 0.5f},
        {"centre in the margin", {1, 0.5f, 2}, level, {0.98f, 0.1f, 0.3f}, 0.5f},
        {"centre inside", {1, 0.5f, 2}, level, {0.5f, -0.1f, 1.2f}, 0.5f},
        {"centre at the middle", {1, 0.5f, 2}, level, {0, 0, 0}, 0.5f},
        {"edge, apart", {1, 0.5f, 2}, level, {1.4f, 0.9f, 0}, 0.5f},
        {"edge, in", {1, 0.5f, 2}, level, {1.3f, 0.8f, 0}, 0.5f},
        {"corner, on the rounding", {1, 0.5f, 2}, level, {1.3f, 0.8f, 2.3f}, 0.5f},
        {"corner, apart", {1, 0.5f, 2}, level, {1.35f, 0.85f, 2.35f}, 0.5f},
        {"turned box, face", {1, 0.5f, 2}, turned, turned(btVector3(0.2f, 0.9f, -0.5f)), 0.5f},
        {"turned box, corner", {1, 0.5f, 2}, turned, turned(btVector3(1.2f, 0.7f, 2.2f)), 0.4f},
        {"turned box, inside", {1, 0.5f, 2}, turned, turned(btVector3(0.5f, -0.15f, 1.4f)), 0.3f},
        {"radius 0, inside", {1, 0.5f, 2}, level, {0.9f, 0.2f, 0.1f}, 0},
        {"radius 0, in the margin", {1, 0.5f, 2}, level, {0.99f, 0.2f, 0.1f}, 0},
        {"radius 0, outside", {1, 0.5f, 2}, level, {1.01f, 0.2f, 0.1f}, 0},
        {"small box, thin margin", {0.1f, 0.05f, 0.1f}, level, {0.1f, 0.12f, 0}, 0.08f},
        {"big ball over a small box", {0.2f, 0.2f, 0.2f}, turned, turned(btVector3(0.5f, 1.5f, 0.1f)), 1.5f},
    };
    for (const Case& c : cases) {
        for (const bool ballFirst : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (ballFirst ? ", ball first" : ", box first"));
            // New worlds for each order, so no contact cached by an earlier case can leak in.
            World bullet(false), ours(true);
            for (World* w : {&bullet, &ours}) {
                auto addBall = [&] { w->Add(std::make_unique<btSphereShape>(c.radius), btTransform(btQuaternion::getIdentity(), c.ball)); };
                auto addBox = [&] { w->Add(std::make_unique<btBoxShape>(c.half), c.boxPose); };
                // Whichever is added first becomes index 0, and the lookups below ask for 0 and 1
                // in both orders.
                if (ballFirst) addBall(), addBox();
                else addBox(), addBall();
                w->Step();
            }
            const btPersistentManifold* expected = bullet.Manifold(0, 1);
            const btPersistentManifold* got = ours.Manifold(0, 1);
            ASSERT_EQ(got != nullptr, expected != nullptr);
            // The assertion above has already shown that both are null here.
            if (!expected) continue;
            // Must stop on a mismatch, because the loop reads both manifolds with the same k.
            ASSERT_EQ(got->getNumContacts(), expected->getNumContacts());
            EXPECT_EQ(ours.Penetrating(0, 1), bullet.Penetrating(0, 1));
            for (int k = 0; k < expected->getNumContacts(); ++k) {
                const btManifoldPoint& e = expected->getContactPoint(k);
                const btManifoldPoint& g = got->getContactPoint(k);
                EXPECT_NEAR(g.getDistance(), e.getDistance(), kClose);
                // For unit normals this allows about 0.8 degrees between them. A flipped normal
                // gives -1, so which body counts as B must agree too.
                EXPECT_GT(g.m_normalWorldOnB.dot(e.m_normalWorldOnB), 0.9999f);
                EXPECT_LT((g.m_positionWorldOnA - e.m_positionWorldOnA).length(), kClose);
                EXPECT_LT((g.m_positionWorldOnB - e.m_positionWorldOnB).length(), kClose);
                EXPECT_LT((g.m_localPointA - e.m_localPointA).length(), kClose);
                EXPECT_LT((g.m_localPointB - e.m_localPointB).length(), kClose);
            }
        }
    }
}

// Balls and boxes of every size drifting, turning and jumping about a crowd for many steps, so that
// contacts persist, age and drop out: every pair overlaps in both worlds at the same steps.
TEST(PhysicsBallBoxTest, OverlapsAsTheGeneralTestStepByStep) {
    World bullet(false), ours(true);
    // The fixed seed makes each run draw the same crowd and the same moves.
    Random::InitState(77);
    constexpr int kCount = 60;
    std::vector<btTransform> poses;
    for (int i = 0; i < kCount; ++i) {
        poses.push_back(Turned(btVector3(Random::Range(-1.0f, 1.0f), 1, Random::Range(-1.0f, 1.0f)), Random::Range(0.0f, 6.28f),
                               btVector3(Random::Range(-4.0f, 4.0f), Random::Range(-1.0f, 1.0f), Random::Range(-4.0f, 4.0f))));
        const bool ball = i % 2 == 0;
        const btVector3 half(Random::Range(0.05f, 1.2f), Random::Range(0.05f, 0.8f), Random::Range(0.05f, 1.2f));
        // Every tenth index is even and therefore a ball, so 6 of the 30 balls are bare points.
        const btScalar radius = i % 10 == 0 ? 0 : Random::Range(0.05f, 1.0f);
        for (World* w : {&bullet, &ours}) {
            if (ball) w->Add(std::make_unique<btSphereShape>(radius), poses.back());
            else w->Add(std::make_unique<btBoxShape>(half), poses.back());
        }
    }
    // Counts overlaps over 120 steps of 1770 pairs each, so that two worlds agreeing on almost
    // nothing cannot pass.
    int overlaps = 0;
    for (int step = 0; step < 120; ++step) {
        for (int i = 0; i < kCount; ++i) {
            btTransform& pose = poses[static_cast<size_t>(i)];
            // A draw above 3 leaves the pose alone, which lets contacts last from step to step.
            switch (Random::Range(0, 8)) {
                case 0: pose.getOrigin() += btVector3(Random::Range(-0.3f, 0.3f), Random::Range(-0.1f, 0.1f), Random::Range(-0.3f, 0.3f)); break;
                case 1: pose.getOrigin() += btVector3(Random::Range(-0.01f, 0.01f), 0, Random::Range(-0.01f, 0.01f)); break;
                // Multiplying on the right turns the shape about its own Y axis; its origin stays
                // put.
                case 2: pose.setRotation(pose.getRotation() * btQuaternion(btVector3(0, 1, 0), Random::Range(-0.05f, 0.05f))); break;
                case 3: pose.setOrigin(btVector3(Random::Range(-4.0f, 4.0f), Random::Range(-1.0f, 1.0f), Random::Range(-4.0f, 4.0f))); break;
                default: break;
            }
            // The pose is drawn once and written to both worlds, so they can differ only in how
            // they find contacts.
            for (World* w : {&bullet, &ours}) w->objects[static_cast<size_t>(i)]->setWorldTransform(pose);
        }
        for (World* w : {&bullet, &ours}) w->Step();
        for (int a = 0; a < kCount; ++a)
            for (int b = a + 1; b < kCount; ++b) {
                const bool expected = bullet.Penetrating(a, b);
                // Covers ball-ball and box-box pairs as well, so these must match Bullet's default
                // results too.
                ASSERT_EQ(ours.Penetrating(a, b), expected) << "step " << step << ", pair " << a << "-" << b;
                overlaps += expected;
            }
    }
    // The crowd is dense enough to be a test.
    EXPECT_GT(overlaps, 1000);
}
