#pragma once
#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <LinearMath/btTransform.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

class btHashedOverlappingPairCache;

// Bullet's broadphase for a flat, wide world where most colliders move every step: the pairs come from a
// uniform grid over the ground instead of a tree that is reshaped for every moving box. Bullet's own pair
// cache keeps the pairs, so the near phase, its contact manifolds and their persistence stay Bullet's.
// A pair lasts while the two boxes, each fattened as Bullet's tree fattens its leaves, overlap.
class PhysicsBroadphase : public btBroadphaseInterface {
public:
    PhysicsBroadphase();
    ~PhysicsBroadphase() override;
    PhysicsBroadphase(const PhysicsBroadphase&) = delete;
    PhysicsBroadphase& operator=(const PhysicsBroadphase&) = delete;

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int collisionFilterGroup, int collisionFilterMask, btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
    // Every proxy is tested: the world's own queries go through the collider grid, not through here.
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                 const btVector3& aabbMin, const btVector3& aabbMax) override;
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
    // Brings the pair cache up to the boxes, when any was added, moved or removed since the last call.
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    btOverlappingPairCache* getOverlappingPairCache() override;
    const btOverlappingPairCache* getOverlappingPairCache() const override;
    void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
    void printStats() override {}

    // As setAabb, for the world's own syncing: no call through Bullet's interface, and the proxy itself
    // is not touched (its box is kept by slot). Inline, as syncing moves every box of a crowd.
    void Move(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax) {
        const uint32_t slot = static_cast<Proxy*>(proxy)->slot;
        given_[slot] = {{aabbMin.x(), aabbMin.y(), aabbMin.z()}, {aabbMax.x(), aabbMax.y(), aabbMax.z()}};
        const Box b = Fattened(aabbMin, aabbMax);
        Box& old = boxes_[slot];
        if (std::equal(b.min, b.min + 3, old.min) && std::equal(b.max, b.max + 3, old.max)) return;
        if (touched_[slot] == kStill) {
            last_[slot] = old;
            touched_[slot] = kMoved;
        }
        old = b;
        changed_ = true;
    }
    // The half sizes of a box shape's box at this turn (half sizes with the margin), as the shape finds them.
    static btVector3 BoxExtent(const btVector3& halfExtents, const btMatrix3x3& turn) {
        const btMatrix3x3 spread = turn.absolute();
        return halfExtents.dot3(spread[0], spread[1], spread[2]);
    }
    // The box Bullet's world hands its broadphase for a shape's box of this extent round this place, bit
    // for bit: widened by the contact threshold.
    static void WorldAabb(const btVector3& origin, const btVector3& extent, btVector3& aabbMin, btVector3& aabbMax) {
        // The shape's arithmetic, then the world's threshold, in the same order.
        aabbMin = origin - extent;
        aabbMax = origin + extent;
        Widen(aabbMin, aabbMax);
    }
    // Widens a shape's box by the contact threshold, as Bullet's world does before handing it over.
    static void Widen(btVector3& aabbMin, btVector3& aabbMax) {
        const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
        aabbMin -= threshold;
        aabbMax += threshold;
    }

    // The fattening of a box, as Bullet's tree does it for its leaves.
    static constexpr float kFat = 0.05f;

private:
    struct Proxy : btBroadphaseProxy {
        using btBroadphaseProxy::btBroadphaseProxy;
        uint32_t slot = 0;
    };
    // A proxy's fattened box, by slot, beside its grid cells.
    struct Box {
        float min[3], max[3];
    };
    struct CellRange {
        int32_t x0, z0, x1, z1;
    };

    // Where a proxy's box goes: nowhere (not a number), every other box, or the cells.
    enum class Spot : uint8_t { None, Loose, Cells };

    static bool Overlap(const Box& a, const Box& b);
    static Box Fattened(const btVector3& aabbMin, const btVector3& aabbMax) {
        Box b;
        for (int i = 0; i < 3; ++i) b.min[i] = aabbMin[i] - kFat, b.max[i] = aabbMax[i] + kFat;
        return b;
    }
    // Puts the boxes into cells; those too wide or too far out go to loose_, those not a number nowhere.
    void Place();
    void FindPairs();
    // A box that is not a number overlaps nothing, so every pair can be tested as it is.
    void PairEvery();
    // Adds the pair of two slots whose boxes overlap, when the cache does not hold it yet.
    void Pair(size_t i, size_t j);
    int32_t Cell(float v, int axis) const;

    // A proxy from the blocks, a freed one first.
    Proxy* NewProxy();

    std::unique_ptr<btHashedOverlappingPairCache> cache_;
    std::vector<Proxy*> proxies_;  // by slot
    // The proxies live side by side in blocks instead of scattered over the heap: the passes over the
    // pairs read them for every pair.
    std::vector<std::unique_ptr<Proxy[]>> blocks_;
    size_t usedInLast_ = 0;
    std::vector<Proxy*> freed_;
    std::vector<Box> boxes_;  // by slot
    std::vector<Box> given_;  // by slot, as handed in
    // By slot: how the box stands against the one the pairs were last brought up to, and that box
    // while it moved.
    static constexpr uint8_t kStill = 0, kMoved = 1, kNew = 2;
    std::vector<uint8_t> touched_;
    std::vector<Box> last_;
    std::vector<uint32_t> touchedSlots_;  // scratch of PairEvery
    bool changed_ = false;
    // As Bullet's tree numbers its proxies: the pair cache orders each pair by these.
    int lastId_ = 0;

    float cell_ = 4;
    float perCell_ = 0.25f;
    float origin_[2] = {0, 0};
    int32_t nx_ = 0, nz_ = 0;
    std::vector<Spot> spots_;        // by slot
    std::vector<CellRange> ranges_;  // by slot, while in cells
    std::vector<uint32_t> start_;    // per cell into entries_, one more at the end
    std::vector<uint32_t> entries_;  // slots
    std::vector<uint32_t> loose_;    // slots
    std::vector<uint32_t> fill_;     // scratch of Place
};
