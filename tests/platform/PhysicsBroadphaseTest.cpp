#include <gtest/gtest.h>

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <btBulletCollisionCommon.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "platform/PhysicsBroadphase.h"
#include "platform/Random.h"

namespace {
constexpr int kSolid = 1, kTrigger = 2;

struct Item {
    btBroadphaseProxy* proxy = nullptr;
    btVector3 min, max;
    int group = kTrigger, mask = kSolid | kTrigger;
};

using Pair = std::pair<int, int>;  // proxy ids, lower first

btVector3 RandomPoint(float reach) {
    return {Random::Range(-reach, reach), Random::Range(-1.0f, 2.0f), Random::Range(-reach, reach)};
}

// Every pair the grid must hold: both boxes fattened overlap, and each one's group is in the other's mask.
std::set<Pair> Expected(const std::vector<Item>& items) {
    const float fat = PhysicsBroadphase::kFat;
    std::set<Pair> pairs;
    for (size_t i = 0; i < items.size(); ++i)
        for (size_t j = i + 1; j < items.size(); ++j) {
            const Item &a = items[i], &b = items[j];
            bool overlap = true;
            for (int k = 0; k < 3; ++k)
                overlap = overlap && a.min[k] - fat <= b.max[k] + fat && a.max[k] + fat >= b.min[k] - fat;
            if (!overlap || !(a.group & b.mask) || !(b.group & a.mask)) continue;
            const int x = a.proxy->getUid(), y = b.proxy->getUid();
            pairs.emplace(std::min(x, y), std::max(x, y));
        }
    return pairs;
}

std::set<Pair> Held(btOverlappingPairCache& cache) {
    std::set<Pair> pairs;
    for (int i = 0; i < cache.getNumOverlappingPairs(); ++i) {
        const btBroadphasePair& p = cache.getOverlappingPairArray()[i];
        EXPECT_LT(p.m_pProxy0->getUid(), p.m_pProxy1->getUid());
        pairs.emplace(p.m_pProxy0->getUid(), p.m_pProxy1->getUid());
    }
    return pairs;
}
}  // namespace

// A scatter of boxes, mostly small, some wide, far out or not a number, triggers and solids, moved
// a little or teleported, added and removed: after each pass the cache holds exactly the overlapping
// pairs, and a pair that goes on overlapping is the same entry (its contacts live in it). Many boxes go
// through the cells, a few are paired one by one.
class PhysicsBroadphaseScatterTest : public ::testing::TestWithParam<int> {};

TEST_P(PhysicsBroadphaseScatterTest, HoldsExactlyTheOverlappingPairsAndKeepsTheLastingOnes) {
    const int count = GetParam();
    const float reach = count < 100 ? 8.0f : 60.0f;
    Random::InitState(5);
    PhysicsBroadphase broadphase;
    std::vector<Item> items;
    auto add = [&](int i) {
        Item it;
        const btVector3 at = RandomPoint(reach);
        btVector3 half(Random::Range(0.2f, 2.5f), Random::Range(0.2f, 1.0f), Random::Range(0.2f, 2.5f));
        if (i % 37 == 0) half.setX(Random::Range(30.0f, 90.0f));  // wider than many cells
        it.min = at - half, it.max = at + half;
        if (i % 53 == 0) it.min = btVector3(-5e6f, 0, 0), it.max = btVector3(5e6f, 1, 1);  // far out on both ends
        if (i % 71 == 0) it.min.setY(std::numeric_limits<float>::quiet_NaN());
        if (i % 3 == 0) it.group = kSolid, it.mask = kTrigger;
        it.proxy = broadphase.createProxy(it.min, it.max, 0, nullptr, it.group, it.mask, nullptr);
        items.push_back(it);
    };
    for (int i = 0; i < count; ++i) add(i);

    btOverlappingPairCache& cache = *broadphase.getOverlappingPairCache();
    std::set<Pair> before;
    for (int round = 0; round < 12; ++round) {
        broadphase.calculateOverlappingPairs(nullptr);
        const std::set<Pair> held = Held(cache);
        ASSERT_EQ(held, Expected(items)) << "round " << round;
        // Marks each entry; one found again next round must still carry its mark.
        for (int i = 0; i < cache.getNumOverlappingPairs(); ++i) {
            btBroadphasePair& p = cache.getOverlappingPairArray()[i];
            if (round > 0 && before.contains({p.m_pProxy0->getUid(), p.m_pProxy1->getUid()})) {
                EXPECT_EQ(p.m_internalTmpValue, round) << "round " << round;
            }
            p.m_internalTmpValue = round + 1;
        }
        before = held;

        for (size_t i = 0; i < items.size(); ++i) {
            Item& it = items[i];
            btVector3 shift(Random::Range(-0.4f, 0.4f), 0, Random::Range(-0.4f, 0.4f));
            if (i % 29 == static_cast<size_t>(round)) shift = RandomPoint(reach) - it.min;  // a teleport
            if (i % 4 == 3) continue;                                                     // standing
            it.min += shift, it.max += shift;
            broadphase.setAabb(it.proxy, it.min, it.max, nullptr);
        }
        for (int k = 0; k < 6; ++k) {
            const size_t gone = static_cast<size_t>(Random::Range(0, static_cast<int>(items.size())));
            broadphase.destroyProxy(items[gone].proxy, nullptr);
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(gone));
            add(round * 10 + k);
        }
    }
}
INSTANTIATE_TEST_SUITE_P(Counts, PhysicsBroadphaseScatterTest, ::testing::Values(20, 27, 300));

// The pair cache orders each pair by these numbers: a new proxy never takes an earlier one's, even a freed one's.
TEST(PhysicsBroadphaseTest, NumbersProxiesInCreationOrder) {
    PhysicsBroadphase broadphase;
    const btVector3 lo(0, 0, 0), hi(1, 1, 1);
    btBroadphaseProxy* a = broadphase.createProxy(lo, hi, 0, nullptr, kTrigger, kTrigger, nullptr);
    btBroadphaseProxy* b = broadphase.createProxy(lo, hi, 0, nullptr, kTrigger, kTrigger, nullptr);
    broadphase.destroyProxy(a, nullptr);
    btBroadphaseProxy* c = broadphase.createProxy(lo, hi, 0, nullptr, kTrigger, kTrigger, nullptr);
    EXPECT_LT(b->getUid(), c->getUid());
    broadphase.calculateOverlappingPairs(nullptr);
    EXPECT_EQ(Held(*broadphase.getOverlappingPairCache()), (std::set<Pair>{{b->getUid(), c->getUid()}}));
}

// The world's syncing hands the broadphase a box's box itself: bit for bit the one Bullet's own update
// makes from the shape, with the contact threshold, for every size, turn and place.
TEST(PhysicsBroadphaseTest, ABoxsWorldAabbIsTheWorldsOwnBitForBit) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    PhysicsBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    Random::InitState(3);
    for (int i = 0; i < 2000; ++i) {
        const float scale = i % 10 == 0 ? 0.02f : i % 10 == 1 ? 300.0f : 2.0f;  // thinner than the margin, huge
        btBoxShape shape(btVector3(Random::Range(0.001f, 1.0f), Random::Range(0.001f, 1.0f), Random::Range(0.001f, 1.0f)) *
                         scale);
        btCollisionObject object;
        object.setCollisionShape(&shape);
        btQuaternion turn(Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f),
                          Random::Range(-1.0f, 1.0f));
        if (i % 7 == 0) turn = btQuaternion(0, 0, 0, 1);
        turn.normalize();
        const float reach = i % 3 == 0 ? 20000.0f : 50.0f;
        const btTransform pose(turn, btVector3(Random::Range(-reach, reach), Random::Range(-reach, reach),
                                               Random::Range(-reach, reach)));
        object.setWorldTransform(pose);
        ASSERT_TRUE(object.isStaticObject());  // the world takes such a box whatever its size
        world.addCollisionObject(&object);
        world.updateSingleAabb(&object);
        btVector3 bulletMin, bulletMax, ownMin, ownMax;
        broadphase.getAabb(object.getBroadphaseHandle(), bulletMin, bulletMax);
        const btScalar margin = shape.getMargin();
        const btVector3 half = shape.getHalfExtentsWithoutMargin() + btVector3(margin, margin, margin);
        PhysicsBroadphase::WorldAabb(pose.getOrigin(), PhysicsBroadphase::BoxExtent(half, pose.getBasis()), ownMin, ownMax);
        for (int k = 0; k < 3; ++k) {
            ASSERT_EQ(std::bit_cast<uint32_t>(ownMin[k]), std::bit_cast<uint32_t>(bulletMin[k])) << "box " << i << " axis " << k;
            ASSERT_EQ(std::bit_cast<uint32_t>(ownMax[k]), std::bit_cast<uint32_t>(bulletMax[k])) << "box " << i << " axis " << k;
        }
        world.removeCollisionObject(&object);
    }
}

// Boxes whose fattened sides meet exactly pair, and those a unit in the last place apart do not, along
// each axis and on either side, whether few boxes are tested pair by pair or many go through the cells.
TEST(PhysicsBroadphaseTest, FattenedBoxesThatJustMeetPair) {
    const float fat = PhysicsBroadphase::kFat;
    for (const int fillers : {0, 60}) {
        for (int axis = 0; axis < 3; ++axis) {
            for (const bool above : {true, false}) {
                for (const bool apart : {false, true}) {
                    SCOPED_TRACE(::testing::Message() << fillers << " fillers, axis " << axis << (above ? ", above" : ", below")
                                                      << (apart ? ", apart" : ", meeting"));
                    PhysicsBroadphase broadphase;
                    std::vector<Item> items;
                    for (int i = 0; i < fillers; ++i) {
                        Item it;
                        it.min = btVector3(100.0f + 3.0f * static_cast<float>(i), 0, 100), it.max = it.min + btVector3(1, 1, 1);
                        items.push_back(it);
                    }
                    Item a, b;
                    a.min = btVector3(2.3f, 2.2f, 2.1f), a.max = btVector3(3.3f, 3.1f, 3.7f);
                    b.min = a.min, b.max = a.max;
                    if (above) {
                        // b's low side, fattened, on a's high side, fattened.
                        float low = a.max[axis] + 2 * fat;
                        for (int go = 0; go < 64 && low - fat != a.max[axis] + fat; ++go)
                            low = std::nextafter(low, low - fat < a.max[axis] + fat ? INFINITY : -INFINITY);
                        ASSERT_EQ(low - fat, a.max[axis] + fat);
                        for (int go = 0; go < 64 && apart && low - fat == a.max[axis] + fat; ++go) low = std::nextafter(low, INFINITY);
                        b.min[axis] = low, b.max[axis] = low + 1;
                    } else {
                        float high = a.min[axis] - 2 * fat;
                        for (int go = 0; go < 64 && high + fat != a.min[axis] - fat; ++go)
                            high = std::nextafter(high, high + fat < a.min[axis] - fat ? INFINITY : -INFINITY);
                        ASSERT_EQ(high + fat, a.min[axis] - fat);
                        for (int go = 0; go < 64 && apart && high + fat == a.min[axis] - fat; ++go) high = std::nextafter(high, -INFINITY);
                        b.max[axis] = high, b.min[axis] = high - 1;
                    }
                    items.push_back(a), items.push_back(b);
                    for (Item& it : items)
                        it.proxy = broadphase.createProxy(it.min, it.max, 0, nullptr, it.group, it.mask, nullptr);
                    broadphase.calculateOverlappingPairs(nullptr);
                    const std::set<Pair> held = Held(*broadphase.getOverlappingPairCache());
                    EXPECT_EQ(held, Expected(items));
                    const Pair ab{items[items.size() - 2].proxy->getUid(), items.back().proxy->getUid()};
                    EXPECT_EQ(held.contains(ab), !apart);
                }
            }
        }
    }
}
