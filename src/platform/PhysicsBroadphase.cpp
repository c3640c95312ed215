#include "platform/PhysicsBroadphase.h"

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <algorithm>
#include <cmath>

#include "platform/PhysicsPairCache.h"

namespace {
// Beyond this a coordinate is too coarse for a cell; boxes out there are paired with every box.
constexpr float kFarOut = 1e6f;
// Boxes wider than this many cells along x or z are cheaper paired with every box.
constexpr int32_t kWideCells = 8;
// Cells per box at most, so a few far-apart boxes do not make a huge grid.
constexpr float kCellsPerBox = 4;
constexpr float kMinCell = 1;
// Up to this many proxies, testing every pair costs less than placing them in cells.
constexpr size_t kFewProxies = 48;
constexpr size_t kProxiesPerBlock = 1024;
}  // namespace

PhysicsBroadphase::PhysicsBroadphase() : cache_(std::make_unique<PhysicsPairCache>()) {}

PhysicsBroadphase::~PhysicsBroadphase() = default;

PhysicsBroadphase::Proxy* PhysicsBroadphase::NewProxy() {
    if (!freed_.empty()) {
        Proxy* p = freed_.back();
        freed_.pop_back();
        return p;
    }
    if (blocks_.empty() || usedInLast_ == kProxiesPerBlock) {
        blocks_.push_back(std::make_unique<Proxy[]>(kProxiesPerBlock));
        usedInLast_ = 0;
    }
    return &blocks_.back()[usedInLast_++];
}

bool PhysicsBroadphase::Overlap(const Box& a, const Box& b) {
    return a.min[0] <= b.max[0] && a.max[0] >= b.min[0] && a.min[1] <= b.max[1] && a.max[1] >= b.min[1] &&
           a.min[2] <= b.max[2] && a.max[2] >= b.min[2];
}

// ---- proxies ------------------------------------------------------------------------------

btBroadphaseProxy* PhysicsBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int,
                                                  void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                                  btDispatcher*) {
    Proxy* p = NewProxy();
    *p = Proxy(aabbMin, aabbMax, userPtr, collisionFilterGroup, collisionFilterMask);
    p->m_uniqueId = ++lastId_;
    p->slot = static_cast<uint32_t>(proxies_.size());
    proxies_.push_back(p);
    boxes_.push_back(Fattened(aabbMin, aabbMax));
    given_.push_back({{aabbMin.x(), aabbMin.y(), aabbMin.z()}, {aabbMax.x(), aabbMax.y(), aabbMax.z()}});
    touched_.push_back(kNew);
    last_.push_back(boxes_.back());
    changed_ = true;
    return p;
}

void PhysicsBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    auto* p = static_cast<Proxy*>(proxy);
    cache_->removeOverlappingPairsContainingProxy(p, dispatcher);
    Proxy* last = proxies_.back();
    proxies_[p->slot] = last;
    boxes_[p->slot] = boxes_.back();
    given_[p->slot] = given_.back();
    touched_[p->slot] = touched_.back();
    last_[p->slot] = last_.back();
    last->slot = p->slot;
    proxies_.pop_back();
    boxes_.pop_back();
    given_.pop_back();
    touched_.pop_back();
    last_.pop_back();
    freed_.push_back(p);
    changed_ = true;
}

void PhysicsBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                                btDispatcher*) {
    Move(proxy, aabbMin, aabbMax);
}

void PhysicsBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const {
    const Box& b = given_[static_cast<Proxy*>(proxy)->slot];
    aabbMin.setValue(b.min[0], b.min[1], b.min[2]);
    aabbMax.setValue(b.max[0], b.max[1], b.max[2]);
}

// ---- the pairs ----------------------------------------------------------------------------

void PhysicsBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    if (!changed_) return;
    changed_ = false;
    struct Parted : btOverlapCallback {
        const std::vector<Box>& boxes;
        explicit Parted(const std::vector<Box>& b) : boxes(b) {}
        bool processOverlap(btBroadphasePair& pair) override {
            return !Overlap(boxes[static_cast<Proxy*>(pair.m_pProxy0)->slot],
                            boxes[static_cast<Proxy*>(pair.m_pProxy1)->slot]);
        }
    } parted(boxes_);
    cache_->processAllOverlappingPairs(&parted, dispatcher);
    if (proxies_.size() <= kFewProxies) {
        PairEvery();
    } else {
        Place();
        FindPairs();
    }
    std::fill(touched_.begin(), touched_.end(), kStill);
}

void PhysicsBroadphase::PairEvery() {
    // Two boxes that both stayed as they were keep their pair, or its absence: only the pairs with a
    // box that came or changed are tested, in the order of a test of every pair.
    touchedSlots_.clear();
    for (uint32_t i = 0; i < touched_.size(); ++i)
        if (touched_[i]) touchedSlots_.push_back(i);
    size_t after = 0;  // the first touched slot past i
    for (size_t i = 0; i < proxies_.size(); ++i) {
        while (after < touchedSlots_.size() && touchedSlots_[after] <= i) ++after;
        if (touched_[i]) {
            for (size_t j = i + 1; j < proxies_.size(); ++j)
                if (Overlap(boxes_[i], boxes_[j])) Pair(i, j);
        } else {
            for (size_t k = after; k < touchedSlots_.size(); ++k)
                if (Overlap(boxes_[i], boxes_[touchedSlots_[k]])) Pair(i, touchedSlots_[k]);
        }
    }
}

void PhysicsBroadphase::Pair(size_t i, size_t j) {
    // The cache holds every pair whose boxes overlapped at the last pass and still do: adding one
    // again would only find it.
    if (touched_[i] != kNew && touched_[j] != kNew &&
        Overlap(touched_[i] == kMoved ? last_[i] : boxes_[i], touched_[j] == kMoved ? last_[j] : boxes_[j]))
        return;
    cache_->addOverlappingPair(proxies_[i], proxies_[j]);
}

int32_t PhysicsBroadphase::Cell(float v, int axis) const {
    // Any order-keeping map of places to cells pairs the same boxes: truncation, cheaper than floor,
    // is one, also left of the origin.
    const int32_t n = axis == 0 ? nx_ : nz_;
    return std::clamp(static_cast<int32_t>((v - origin_[axis]) * perCell_), 0, n - 1);
}

void PhysicsBroadphase::Place() {
    const size_t n = boxes_.size();
    spots_.assign(n, Spot::None);
    ranges_.resize(n);
    loose_.clear();
    nx_ = nz_ = 0;

    float lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
    double sides = 0;
    size_t placed = 0;
    for (size_t i = 0; i < n; ++i) {
        const Box& b = boxes_[i];
        bool near = true;  // never for a coordinate that is not a number
        for (int k = 0; k < 3; ++k) near &= (std::abs(b.min[k]) <= kFarOut) & (std::abs(b.max[k]) <= kFarOut);
        if (!near) {
            bool nan = false;
            for (int k = 0; k < 3; ++k) nan = nan || std::isnan(b.min[k]) || std::isnan(b.max[k]);
            // Not a number overlaps nothing, as in Bullet's tree.
            if (nan) continue;
            spots_[i] = Spot::Loose;
            loose_.push_back(static_cast<uint32_t>(i));
            continue;
        }
        spots_[i] = Spot::Cells;
        ++placed;
        sides += std::max(b.max[0] - b.min[0], b.max[2] - b.min[2]);
        lo[0] = std::min(lo[0], b.min[0]), lo[1] = std::min(lo[1], b.min[2]);
        hi[0] = std::max(hi[0], b.max[0]), hi[1] = std::max(hi[1], b.max[2]);
    }
    if (placed == 0) return;

    // About two boxes across a cell, but never so small that the grid has far more cells than boxes.
    const float area = (hi[0] - lo[0]) * (hi[1] - lo[1]);
    cell_ = std::max({kMinCell, static_cast<float>(2 * sides / static_cast<double>(placed)),
                      std::sqrt(area / (kCellsPerBox * static_cast<float>(placed)))});
    origin_[0] = lo[0], origin_[1] = lo[1];
    nx_ = static_cast<int32_t>((hi[0] - lo[0]) / cell_) + 1;
    nz_ = static_cast<int32_t>((hi[1] - lo[1]) / cell_) + 1;
    perCell_ = 1 / cell_;

    const size_t cells = static_cast<size_t>(nx_) * static_cast<size_t>(nz_);
    start_.assign(cells + 1, 0);
    for (size_t i = 0; i < n; ++i) {
        if (spots_[i] != Spot::Cells) continue;
        const Box& b = boxes_[i];
        CellRange& r = ranges_[i];
        r = {Cell(b.min[0], 0), Cell(b.min[2], 1), Cell(b.max[0], 0), Cell(b.max[2], 1)};
        if (r.x1 - r.x0 >= kWideCells || r.z1 - r.z0 >= kWideCells) {
            spots_[i] = Spot::Loose;
            loose_.push_back(static_cast<uint32_t>(i));
            continue;
        }
        for (int32_t z = r.z0; z <= r.z1; ++z)
            for (int32_t x = r.x0; x <= r.x1; ++x) ++start_[static_cast<size_t>(z) * nx_ + x + 1];
    }
    for (size_t c = 0; c < cells; ++c) start_[c + 1] += start_[c];
    entries_.resize(start_[cells]);
    std::vector<uint32_t>& fill = fill_;
    fill.assign(start_.begin(), start_.end() - 1);
    for (size_t i = 0; i < n; ++i) {
        if (spots_[i] != Spot::Cells) continue;
        const CellRange& r = ranges_[i];
        for (int32_t z = r.z0; z <= r.z1; ++z)
            for (int32_t x = r.x0; x <= r.x1; ++x) entries_[fill[static_cast<size_t>(z) * nx_ + x]++] = static_cast<uint32_t>(i);
    }
}

void PhysicsBroadphase::FindPairs() {
    for (int32_t z = 0; z < nz_; ++z) {
        for (int32_t x = 0; x < nx_; ++x) {
            const size_t c = static_cast<size_t>(z) * nx_ + x;
            for (uint32_t a = start_[c], end = start_[c + 1]; a < end; ++a) {
                const uint32_t i = entries_[a];
                const CellRange& ri = ranges_[i];
                for (uint32_t b = a + 1; b < end; ++b) {
                    const uint32_t j = entries_[b];
                    const CellRange& rj = ranges_[j];
                    // Boxes sharing several cells pair in the first of them only.
                    if (std::max(ri.x0, rj.x0) != x || std::max(ri.z0, rj.z0) != z) continue;
                    if (Overlap(boxes_[i], boxes_[j])) Pair(i, j);
                }
            }
        }
    }
    for (const uint32_t i : loose_)
        for (uint32_t j = 0; j < proxies_.size(); ++j) {
            if (j == i || spots_[j] == Spot::None || (spots_[j] == Spot::Loose && j < i)) continue;
            if (Overlap(boxes_[i], boxes_[j])) Pair(i, j);
        }
}

// ---- queries ------------------------------------------------------------------------------

void PhysicsBroadphase::rayTest(const btVector3&, const btVector3&, btBroadphaseRayCallback& rayCallback,
                                const btVector3&, const btVector3&) {
    for (Proxy* p : proxies_) rayCallback.process(p);
}

void PhysicsBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) {
    const Box query = Fattened(aabbMin, aabbMax);
    for (Proxy* p : proxies_)
        if (Overlap(boxes_[p->slot], query)) callback.process(p);
}

btOverlappingPairCache* PhysicsBroadphase::getOverlappingPairCache() { return cache_.get(); }

const btOverlappingPairCache* PhysicsBroadphase::getOverlappingPairCache() const { return cache_.get(); }

void PhysicsBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
    aabbMin = aabbMax = btVector3(0, 0, 0);
    for (size_t i = 0; i < given_.size(); ++i) {
        const btVector3 lo(given_[i].min[0], given_[i].min[1], given_[i].min[2]);
        const btVector3 hi(given_[i].max[0], given_[i].max[1], given_[i].max[2]);
        if (i == 0) {
            aabbMin = lo, aabbMax = hi;
            continue;
        }
        aabbMin.setMin(lo);
        aabbMax.setMax(hi);
    }
}
