#include <gtest/gtest.h>

#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <memory>
#include <new>
#include <random>
#include <tuple>
#include <vector>

#include "platform/PhysicsPairCache.h"

namespace {
// An algorithm that notes when it is freed, so the order in which a cache frees them can be compared.
struct Marked : btCollisionAlgorithm {
    int id;
    std::vector<int>* freed;
    Marked(int i, std::vector<int>* f) : id(i), freed(f) {}
    ~Marked() override { freed->push_back(id); }
    void processCollision(const btCollisionObjectWrapper*, const btCollisionObjectWrapper*, const btDispatcherInfo&,
                          btManifoldResult*) override {}
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray&) override {}
};

struct Dispatcher : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    void freeCollisionAlgorithm(void* ptr) override { ::operator delete(ptr); }
};

// One cache with its dispatcher and the ids of the algorithms it freed, in order.
struct Side {
    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher{&config};
    std::unique_ptr<btHashedOverlappingPairCache> cache;
    std::vector<int> freed;

    explicit Side(bool ours)
        : cache(ours ? std::make_unique<PhysicsPairCache>() : std::make_unique<btHashedOverlappingPairCache>()) {}
    void Add(btBroadphaseProxy* a, btBroadphaseProxy* b, int algorithm) {
        btBroadphasePair* pair = cache->addOverlappingPair(a, b);
        if (pair && algorithm >= 0 && !pair->m_algorithm)
            pair->m_algorithm = new (::operator new(sizeof(Marked))) Marked(algorithm, &freed);
    }
    void Remove(btBroadphaseProxy* p) {
        cache->cleanProxyFromPairs(p, &dispatcher);
        cache->removeOverlappingPairsContainingProxy(p, &dispatcher);
    }
    // The pair array as (first id, second id, algorithm id or -1), in order.
    std::vector<std::tuple<int, int, int>> Pairs() const {
        std::vector<std::tuple<int, int, int>> pairs;
        const btBroadphasePairArray& array = cache->getOverlappingPairArray();
        for (int i = 0; i < array.size(); ++i)
            pairs.emplace_back(array[i].m_pProxy0->getUid(), array[i].m_pProxy1->getUid(),
                               array[i].m_algorithm ? static_cast<Marked*>(array[i].m_algorithm)->id : -1);
        return pairs;
    }
    ~Side() {
        btBroadphasePairArray& array = cache->getOverlappingPairArray();
        for (int i = 0; i < array.size(); ++i) cache->cleanOverlappingPair(array[i], &dispatcher);
    }
};

// A pass like the broadphase's own, dropping pairs whose boxes parted.
struct DropEvery : btOverlapCallback {
    int every;
    int seen = 0;
    explicit DropEvery(int e) : every(e) {}
    bool processOverlap(btBroadphasePair&) override { return ++seen % every == 0; }
};
}  // namespace

// Crowds of proxies with many pairs each are torn down one proxy at a time, in a shuffled order, with
// new pairs, passes that drop pairs and proxies without pairs in between: after every removal the pair
// array, its algorithms and the order they were freed in are Bullet's own, entry for entry.
TEST(PhysicsPairCacheTest, RemovingProxiesLeavesThePairsAndFreesTheAlgorithmsAsBulletsWalkDoes) {
    for (const unsigned seed : {1u, 2u, 3u}) {
        std::mt19937 random(seed);
        const int count = seed == 1 ? 12 : 90;
        std::vector<btBroadphaseProxy> proxies(count);
        for (int i = 0; i < count; ++i) {
            proxies[i] = btBroadphaseProxy(btVector3(0, 0, 0), btVector3(1, 1, 1), nullptr, 1, 1);
            proxies[i].m_uniqueId = i + 1;
        }
        Side bullet(false), ours(true);
        int algorithm = 0;
        auto addRandom = [&](int pairs) {
            for (int k = 0; k < pairs; ++k) {
                int a = static_cast<int>(random() % count), b = static_cast<int>(random() % count);
                if (a == b) continue;
                if (a > b) std::swap(a, b);
                // Some pairs have no algorithm yet, as a pair the near phase did not reach.
                const int id = random() % 5 == 0 ? -1 : algorithm++;
                bullet.Add(&proxies[a], &proxies[b], id);
                ours.Add(&proxies[a], &proxies[b], id);
            }
        };
        addRandom(count * 4);
        std::vector<int> order(count);
        for (int i = 0; i < count; ++i) order[i] = i;
        std::shuffle(order.begin(), order.end(), random);
        for (int n = 0; n < count; ++n) {
            bullet.Remove(&proxies[order[n]]);
            ours.Remove(&proxies[order[n]]);
            // The removed proxy again, now without pairs.
            if (n % 11 == 5) {
                bullet.Remove(&proxies[order[n]]);
                ours.Remove(&proxies[order[n]]);
            }
            ASSERT_EQ(ours.Pairs(), bullet.Pairs()) << "seed " << seed << " removal " << n;
            ASSERT_EQ(ours.freed, bullet.freed) << "seed " << seed << " removal " << n;
            if (n % 9 == 4) {
                DropEvery drop(3), same(3);
                bullet.cache->processAllOverlappingPairs(&drop, &bullet.dispatcher);
                ours.cache->processAllOverlappingPairs(&same, &ours.dispatcher);
            }
            if (n % 7 == 3) addRandom(6);
        }
        EXPECT_EQ(ours.Pairs(), bullet.Pairs()) << "seed " << seed;
    }
}
