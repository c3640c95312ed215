#pragma once
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include <array>
#include <cstdint>
#include <vector>

// Bullet's hashed pair cache, with the pairs of a proxy found through an index instead of a walk over
// every pair. Taking a collision object out of the world cleans its pairs and then removes them, each
// with a walk over all pairs: a scene's teardown of n colliders walked the pairs 2n times. The index
// is made on the second removal after the pairs last changed, and each removal then touches only the
// proxy's own pairs, in the order the walks would: the pair array, the order in which algorithms
// are freed and every answer stay Bullet's.
// Every other change of the array (Bullet's sort too) goes through adding and removing pairs.
class PhysicsPairCache : public btHashedOverlappingPairCache {
public:
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) override;
    void* removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1, btDispatcher* dispatcher) override;
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;

private:
    struct Entry {
        const btBroadphaseProxy* proxy;
        int place;  // in the pair array; -1 once the pair is gone
    };
    // The pairs changed some other way than through the index: it is made again when next needed.
    void Changed();
    // Whether removals go through the index, making it when they should.
    bool Indexed();
    // The proxy's entries: a range of index_ (empty when it has no pairs).
    std::pair<Entry*, Entry*> EntriesOf(const btBroadphaseProxy* proxy);
    // By proxy, then place: each pair twice, once under each of its proxies.
    std::vector<Entry> index_;
    // By place: where in index_ the pair's entries under its first and second proxy are.
    std::vector<std::array<uint32_t, 2>> where_;
    bool indexed_ = false;
    // Removals since the pairs last changed another way: the first walks, as one removal alone is
    // cheaper walked than indexed.
    int removals_ = 0;
    bool removing_ = false;  // inside this cache's own removal
    std::vector<int> places_;  // scratch of cleanProxyFromPairs
};
