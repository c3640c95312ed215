#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include <cstring>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/PhysicsBroadphase.h"
#include "platform/PhysicsDispatcher.h"
#include "platform/Random.h"

namespace {
constexpr int kSolid = 1, kTrigger = 2;

// A collision world as the engine's has it (static objects, never put to sleep), with either Bullet's
// own dispatcher or ours.
struct World {
    btDefaultCollisionConfiguration config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    PhysicsBroadphase broadphase;
    std::unique_ptr<btCollisionWorld> world;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    explicit World(bool ours)
        : dispatcher(ours ? std::make_unique<PhysicsDispatcher>(&config) : std::make_unique<btCollisionDispatcher>(&config)),
          world(std::make_unique<btCollisionWorld>(dispatcher.get(), &broadphase, &config)) {}
    ~World() {
        for (auto& o : objects) world->removeCollisionObject(o.get());
    }

    void Add(int id, bool box, const btVector3& size, bool trigger) {
        if (box) shapes.push_back(std::make_unique<btBoxShape>(size));
        else shapes.push_back(std::make_unique<btSphereShape>(size.x()));
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shapes.back().get());
        o->setUserIndex(id);
        if (trigger) world->addCollisionObject(o.get(), kTrigger, kSolid | kTrigger);
        else world->addCollisionObject(o.get(), kSolid, kTrigger);
        objects.push_back(std::move(o));
    }
    void Step() {
        world->updateAabbs();
        world->computeOverlappingPairs();
        if (reversed) Reverse();
        dispatcher->dispatchAllCollisionPairs(broadphase.getOverlappingPairCache(), world->getDispatchInfo(), dispatcher.get());
    }
    // Takes every pair out and puts it back in the opposite order with its algorithm and memo: the
    // order of the pairs is the broadphase's own, and no pair's contacts may hang on it.
    void Reverse() {
        btOverlappingPairCache& cache = *broadphase.getOverlappingPairCache();
        struct Kept {
            btBroadphaseProxy *a, *b;
            btCollisionAlgorithm* algorithm;
            void* memo;
        };
        std::vector<Kept> kept;
        const btBroadphasePairArray& pairs = cache.getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i)
            kept.push_back({pairs[i].m_pProxy0, pairs[i].m_pProxy1, pairs[i].m_algorithm, pairs[i].m_internalInfo1});
        for (const Kept& k : kept) {
            cache.findPair(k.a, k.b)->m_algorithm = nullptr;
            cache.removeOverlappingPair(k.a, k.b, dispatcher.get());
        }
        for (auto k = kept.rbegin(); k != kept.rend(); ++k) {
            btBroadphasePair* pair = cache.addOverlappingPair(k->a, k->b);
            pair->m_algorithm = k->algorithm;
            pair->m_internalInfo1 = k->memo;
        }
    }
    bool reversed = false;
    // Every manifold's points by the ids of its two objects, in the manifold's own order and bytes.
    std::map<std::pair<int, int>, std::vector<btManifoldPoint>> Contacts() const {
        std::map<std::pair<int, int>, std::vector<btManifoldPoint>> contacts;
        for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
            const btPersistentManifold& m = *dispatcher->getManifoldByIndexInternal(i);
            auto& points = contacts[{m.getBody0()->getUserIndex(), m.getBody1()->getUserIndex()}];
            for (int k = 0; k < m.getNumContacts(); ++k) points.push_back(m.getContactPoint(k));
        }
        return contacts;
    }
};

bool SamePoint(const btManifoldPoint& a, const btManifoldPoint& b) {
    auto same = [](const btVector3& x, const btVector3& y) { return std::memcmp(&x, &y, 3 * sizeof(btScalar)) == 0; };
    return same(a.m_localPointA, b.m_localPointA) && same(a.m_localPointB, b.m_localPointB) &&
           same(a.m_positionWorldOnA, b.m_positionWorldOnA) && same(a.m_normalWorldOnB, b.m_normalWorldOnB) &&
           std::memcmp(&a.m_distance1, &b.m_distance1, sizeof(btScalar)) == 0 && a.m_lifeTime == b.m_lifeTime;
}
}  // namespace

// Boxes and balls, triggers and solids, pushed about, turned and teleported in a crowd, with one pair
// whose objects sleep and one object that ignores another, then mostly standing still: each step both
// dispatchers leave every pair with the same contacts, bit for bit, kept as long and in the same order,
// and both skip the same pairs. So does ours when the pairs come to it in the opposite order each
// step: a pair's contacts do not hang on the order of the pairs (the trigger callbacks go by key).
TEST(PhysicsDispatcherTest, MakesBulletsOwnContactsForEveryPair) {
    World bullet(false), ours(true), reversed(true);
    reversed.reversed = true;
    World* worlds[] = {&bullet, &ours, &reversed};
    Random::InitState(41);
    constexpr int kCount = 90;
    struct Body {
        btTransform pose;
        bool box, trigger;
        btVector3 size;
    };
    std::vector<Body> bodies;
    for (int i = 0; i < kCount; ++i) {
        const btVector3 at(Random::Range(-6.0f, 6.0f), Random::Range(0.0f, 1.0f), Random::Range(-6.0f, 6.0f));
        bodies.push_back({btTransform(btQuaternion(btVector3(0, 1, 0), Random::Range(0.0f, 6.28f)), at), i % 3 != 0,
                          i % 4 != 0, btVector3(Random::Range(0.3f, 1.2f), Random::Range(0.3f, 0.8f), Random::Range(0.3f, 1.2f))});
        for (World* w : worlds) w->Add(i, bodies.back().box, bodies.back().size, bodies.back().trigger);
    }
    for (World* w : worlds) {
        // Two sleepers over each other never need a contact; nor one that ignores the other.
        w->objects[1]->setActivationState(ISLAND_SLEEPING);
        w->objects[2]->setActivationState(ISLAND_SLEEPING);
        w->objects[5]->setIgnoreCollisionCheck(w->objects[6].get(), true);
    }
    bodies[2].pose = bodies[1].pose;
    bodies[6].pose = bodies[5].pose;
    // After the first half most of the crowd stands still, and its pairs settle: ours stops running
    // them and only ages their contacts, while the rest still move among them.
    for (int step = 0; step < 70; ++step) {
        for (int i = 0; i < kCount; ++i) {
            Body& b = bodies[static_cast<size_t>(i)];
            bool moved = step == 0;
            if (i > 6 && (step < 35 || i % 5 == 0)) {
                moved = true;
                switch (Random::Range(0, 6)) {
                    case 0: b.pose.getOrigin() += btVector3(Random::Range(-0.2f, 0.2f), 0, Random::Range(-0.2f, 0.2f)); break;
                    case 1: b.pose.setRotation(btQuaternion(btVector3(Random::Range(-1.0f, 1.0f), 1, 0).normalized(), Random::Range(0.0f, 6.28f))); break;
                    case 2: b.pose.setOrigin(btVector3(Random::Range(-6.0f, 6.0f), Random::Range(0.0f, 1.0f), Random::Range(-6.0f, 6.0f))); break;
                    default: moved = step == 0; break;
                }
            }
            // Set again unchanged, a pose still counts as a change.
            if (step % 9 == 4 && i % 7 == 3) moved = true;
            if (!moved) continue;
            for (World* w : worlds) w->objects[static_cast<size_t>(i)]->setWorldTransform(b.pose);
        }
        for (World* w : worlds) w->Step();
        const auto expected = bullet.Contacts();
        for (const World* w : {&ours, &reversed}) {
            const auto got = w->Contacts();
            ASSERT_EQ(got.size(), expected.size()) << "step " << step;
            for (const auto& [pair, points] : expected) {
                SCOPED_TRACE("step " + std::to_string(step) + ", " + std::to_string(pair.first) + "-" +
                             std::to_string(pair.second) + (w->reversed ? ", reversed" : ""));
                ASSERT_TRUE(got.contains(pair));
                const auto& mine = got.at(pair);
                ASSERT_EQ(mine.size(), points.size());
                for (size_t k = 0; k < points.size(); ++k) EXPECT_TRUE(SamePoint(mine[k], points[k])) << "point " << k;
            }
        }
        EXPECT_FALSE(expected.contains({1, 2}));
        EXPECT_FALSE(expected.contains({5, 6}));
    }
}
