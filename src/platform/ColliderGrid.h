#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Collider.h"
#include "platform/Math.h"

// A uniform grid over the ground (x, z) of the colliders' boxes, for rays and overlap queries: the
// world is flat and wide, so a query looks at the few cells it crosses. It only narrows the search;
// the exact tests decide, so every box is kept a little larger than its volume and a query's cells
// are taken generously. Boxes too large or too far out for the grid are visited by every query; a box
// that is not a number is never visited (no ray reaches it).
// A box goes into the cell of its middle, and a query takes the cells of its ground widened by the
// half size of the largest box (at most a cell): most boxes are a car's or smaller, so each is in one
// cell, and its own line holds what a ray's test reads up to a miss.
class ColliderGrid {
public:
    struct Box {
        Vector3 min{0, 0, 0};
        Vector3 max{0, 0, 0};
    };

    // Items are numbered 0 to count - 1, volumeOf(item) giving each one's volume; planes stay out. A
    // query hands each item's volume along with its turn's inverse, so the exact test needs no look at
    // the collider itself.
    template <class VolumeOf>
    void Rebuild(size_t count, VolumeOf volumeOf) {
        // The volumes lie scattered over the heap: each is asked for a few turns ahead.
        constexpr size_t kAhead = 8;
        const size_t kept = std::min(count, targets_.size());
        targets_.resize(count);
        items_.resize(count);
        reach_.resize(count);
        boxes_.resize(count);
        places_.resize(count);
        for (size_t i = 0; i < count; ++i) {
            if (i + kAhead < count) __builtin_prefetch(&volumeOf(i + kAhead));
            Take(i, volumeOf(i), i < kept);
        }
        FillCells();
    }
    // An item's new volume, kept beside the cells until the next rebuild: with few colliders moving, a
    // rebuild per frame costs more than testing the moved ones on every query. Once so many moved
    // that filling the cells again pays, the moved ones and every later one just take their volumes,
    // and the cells are filled again before the next query (Refill).
    void Move(uint32_t item, const Collider::Volume& volume);
    // Before a query: the cells as the volumes now are.
    void Refill() {
        if (refill_) FillCells();
    }

    // Each item whose box the segment origin + t * unitDirection, t in [0, maxDistance], may touch,
    // at most once per query: visit(item, target), the target a Collider::RayTarget.
    template <class Visit>
    void VisitRay(Vector3 origin, Vector3 unitDirection, float maxDistance, Visit visit);
    // Two rays of the same unit direction and reach from near each other (a car's feelers), each item
    // at most once for both: visit(item, target, rays), bit k of rays set where ray k may touch its box,
    // every item VisitRay would give either ray among them. Rays that the target's own test from outside
    // would miss may already be left out, and an item none of them hits with them. False, with nothing
    // visited, where the rays reach too far for this: VisitRay is then asked for each.
    template <class Visit>
    bool VisitRayPair(const Vector3 (&origins)[2], Vector3 unitDirection, float maxDistance, Visit visit);
    // Each item whose box may touch the query box, once: visit(item, target).
    template <class Visit>
    void VisitBox(Vector3 min, Vector3 max, Visit visit);

private:
    // One cache line per item, by its number: a short ray's test of a box in its cell needs nothing
    // else until it hits. The queries come mostly in the items' own order (a car casts its feelers in
    // its turn), so the lines they read first follow one another.
    struct alignas(64) Item {
        Collider::RayFilter filter;
        Vector3 reach;  // half sizes round filter.center of the grown box
        // Moved since the cells were filled: the queries meet it through moved_ instead.
        bool stale = false;
    };
    static_assert(sizeof(Item) == 64);
    // An item's copy in a cell: its cell column, and how far its cell lies from the box's first cell
    // along x and z (a placed box spans at most kWideCells + 1 cells a side; the grid at most
    // 2 kFarOut / kCell): a query that meets the box in several cells reports it at the first of them.
    struct Slot {
        uint32_t item;
        int16_t x;
        uint8_t dx, dz;
    };
    static_assert(sizeof(Slot) == 8);
    static Box BoxOf(const Item& e) { return {e.filter.center - e.reach, e.filter.center + e.reach}; }
    struct CellRange {
        int32_t x0, z0, x1, z1;
    };
    // Whether a segment crosses a box, by slabs, with the direction's reciprocals taken once per query:
    // the boxes are grown by far more than the products round. A zero component keeps to its slab; one
    // too small for its reciprocal leaves its slab open.
    struct Slabs {
        enum class Axis : uint8_t { Flat, Open, Sloped };
        Slabs(Vector3 origin, Vector3 unitDirection, float maxDistance);
        // Inlined into each query's loops: it runs for every candidate.
        [[gnu::always_inline]] bool Cross(const Box& b) const;

        Vector3 origin;
        Vector3 inverse;
        float maxDistance;
        Axis axis[3];
    };
    // Where an item's box goes: nowhere (no box, or not a number), every query, or the cells.
    enum class Place : uint8_t { None, Loose, Cells };
    // What every short ray looks at of a moved item, side by side; its target is apart in movedTargets_.
    struct Moved {
        uint32_t item;
        Place place;
        Box box;  // grown
    };

    // Side of a cell in metres at least: about a car's length, a feeler's reach.
    static constexpr float kCell = 4;
    // Beyond this a coordinate is too coarse for a cell; boxes out there are looked at by every query.
    static constexpr float kFarOut = 1e4f;
    // Grows every box and widens a query's cells, so rounding never loses a box a query touches.
    static constexpr float kGrow = 0.05f;

    int32_t CellX(float x) const { return CellOf(x, 0); }
    int32_t CellZ(float z) const { return CellOf(z, 1); }
    int32_t CellOf(float v, int axis) const {
        // By the same product everywhere, so a cell number only grows with the coordinate.
        const float f = (v - origin_[axis]) * inverseCell_;
        // Not a number takes no cell.
        if (!(f >= 0)) return -1;
        const int32_t n = axis == 0 ? nx_ : nz_;
        return f < static_cast<float>(n) ? static_cast<int32_t>(f) : n;
    }
    // The cell of a coordinate that is a number, clamped to the grid: the cells CellOf gives, after
    // VisitCells clamps them, without its branches.
    int32_t ClampedCell(float v, int axis) const {
        const float last = static_cast<float>((axis == 0 ? nx_ : nz_) - 1);
        return static_cast<int32_t>(std::min(std::max((v - origin_[axis]) * inverseCell_, 0.0f), last));
    }
    // The cells a placed box goes into: the cell of its middle, or, where it is wider than spread_,
    // those of the box shrunk by spread_ on each side.
    CellRange CellsOf(const Box& grown) const;
    // The item's volume from now on, its place and its line. Most volumes keep their turn and size
    // from one rebuild to the next, and with them what is worked out from those alone (kept: the item
    // had a volume before).
    void Take(size_t item, const Collider::Volume& v, bool kept);
    // A target and its reach and grown box become those of v; the place it takes.
    static Place Follow(Collider::RayTarget& t, Vector3& reach, const Collider::Volume& v, Box& grown);
    // Puts the items' volumes into the cells.
    void FillCells();
    // reach: the volume's box's half sizes along the world's axes.
    static Place PlaceOf(const Collider::Volume& v, Vector3 reach, Box& grown);

    // Starts a query: every item may be reported again.
    void NextQuery() {
        if (++query_ == 0) ForgetMarks();
    }
    // The counter came round: every mark goes, so none is mistaken for this query's.
    void ForgetMarks();
    // The moved items, each by its new box, before anything else, so their stale copies in the cells
    // are passed over; `untested` where the query gives every box.
    template <class Accept, class Visit>
    void VisitMoved(Accept& accept, bool untested, Visit& visit);
    template <class Accept, class Visit>
    void VisitCells(CellRange r, Accept& accept, Visit& visit);
    // The same cells without the marks: each item at its first cell in the range, and none that moved;
    // accept(item line) gives the rays that may touch its volume, as bits.
    template <class Accept, class Visit>
    void VisitCellsOnce(CellRange r, Accept& accept, Visit& visit);
    // Whether rays of this reach from these origins go the short way: less than a cell over the ground.
    template <int N>
    bool Short(const Vector3 (&origins)[N], const Vector3 (&ends)[N]) const;
    // The short way for N rays of the same direction and reach: visit(item, target, rays). A single
    // ray's boxes pass its slabs before its target's test; a pair's cell entries go through their
    // ray lines' own test instead, as nearly only the own car's box comes near its feelers.
    template <int N, class Visit>
    void VisitShort(const Vector3 (&origins)[N], const Vector3 (&ends)[N], Vector3 unitDirection, float maxDistance,
                    const Slabs* slabs, Visit& visit);
    // The boxes kept out of the cells, untested: far out, the quick test would round worse than the exact one.
    template <class Visit>
    void VisitLoose(Visit& visit);
    template <class Accept, class Visit>
    void Report(size_t k, Accept& accept, Visit& visit);

    float cell_ = kCell;
    float inverseCell_ = 1 / kCell;
    float origin_[2] = {0, 0};  // the grid's low corner
    int32_t nx_ = 0, nz_ = 0;   // cells; none while nothing is placed
    float spread_ = 0;          // the largest placed box's half size over the ground, at most a cell
    float widen_ = kGrow;       // how far a query's ground is widened for its cells
    std::vector<uint32_t> start_;  // per cell, into slots_; one more at the end
    std::vector<Slot> slots_;
    std::vector<uint32_t> wide_;  // the items every query is given
    std::vector<Item> items_;     // per item, of targets_
    std::vector<Collider::RayTarget> targets_;  // per item, as of the rebuild
    std::vector<Vector3> reach_;                // per item, of targets_
    std::vector<Box> boxes_;                    // per item, of targets_, grown
    std::vector<Place> places_;                 // per item, of targets_
    bool refill_ = false;  // the items took volumes the cells do not show yet
    std::vector<uint32_t> seen_;  // per item, the query that last reported it
    std::vector<Moved> moved_;
    std::vector<Collider::RayTarget> movedTargets_;  // by place in moved_
    std::vector<Vector3> movedReach_;                // by place in moved_, of movedTargets_
    std::vector<uint32_t> movedAt_;  // per item, its place in moved_ plus one; 0 while unmoved
    // Scratch of FillCells, kept for its capacity: a rebuild a frame would otherwise map fresh pages.
    std::vector<uint32_t> placed_;   // the items in cells
    std::vector<CellRange> ranges_;  // per placed item
    uint32_t query_ = 0;
};

inline ColliderGrid::Slabs::Slabs(Vector3 o, Vector3 d, float reach) : origin(o), maxDistance(reach) {
    constexpr float kTiny = 1e-30f;
    for (int i = 0; i < 3; ++i) {
        // Flat, Open, Sloped by two tests, without branches; not a number is sloped.
        axis[i] = static_cast<Axis>(static_cast<uint8_t>(d[i] != 0) + static_cast<uint8_t>(!(std::abs(d[i]) < kTiny)));
        inverse[i] = 1 / d[i];
    }
}

inline bool ColliderGrid::Slabs::Cross(const Box& b) const {
    float t0 = 0, t1 = maxDistance;
    for (int i = 0; i < 3; ++i) {
        const float o = origin[i];
        if (axis[i] == Axis::Flat) {
            if (!(o >= b.min[i] && o <= b.max[i])) return false;
            continue;
        }
        if (axis[i] == Axis::Open) continue;
        float a = (b.min[i] - o) * inverse[i], c = (b.max[i] - o) * inverse[i];
        if (a > c) std::swap(a, c);
        t0 = std::max(t0, a);
        t1 = std::min(t1, c);
    }
    return t0 <= t1;
}

template <class Accept, class Visit>
void ColliderGrid::Report(size_t k, Accept& accept, Visit& visit) {
    const uint32_t item = slots_[k].item;
    if (seen_[item] == query_ || !accept(BoxOf(items_[item]))) return;
    seen_[item] = query_;
    visit(item, targets_[item]);
}

template <class Accept, class Visit>
void ColliderGrid::VisitCells(CellRange r, Accept& accept, Visit& visit) {
    r.x0 = std::max(r.x0, 0), r.z0 = std::max(r.z0, 0);
    r.x1 = std::min(r.x1, nx_ - 1), r.z1 = std::min(r.z1, nz_ - 1);
    for (int32_t z = r.z0; z <= r.z1; ++z) {
        const size_t row = static_cast<size_t>(z) * static_cast<size_t>(nx_);
        for (uint32_t k = start_[row + r.x0], end = start_[row + r.x1 + 1]; k < end; ++k)
            Report(k, accept, visit);
    }
}

template <class Accept, class Visit>
void ColliderGrid::VisitCellsOnce(CellRange r, Accept& accept, Visit& visit) {
    const size_t nx = static_cast<size_t>(nx_);
    for (int32_t z = r.z0; z <= r.z1; ++z) {
        const size_t row = static_cast<size_t>(z) * nx;
        const bool firstRow = z == r.z0;
        for (uint32_t k = start_[row + r.x0], end = start_[row + r.x1 + 1]; k < end; ++k) {
            const Slot& s = slots_[k];
            // Its first cell in the range: where it starts, or the range's first column or row.
            if (!(s.dx == 0 || s.x == r.x0) || !(s.dz == 0 || firstRow)) continue;
            const Item& e = items_[s.item];
            if (e.stale) continue;
            if (const unsigned rays = accept(e)) visit(s.item, targets_[s.item], rays);
        }
    }
}

template <int N>
bool ColliderGrid::Short(const Vector3 (&origins)[N], const Vector3 (&ends)[N]) const {
    for (int k = 0; k < N; ++k) {
        const Vector3 o = origins[k];
        const bool farOrigin = !(std::abs(o.x) <= kFarOut && std::abs(o.y) <= kFarOut && std::abs(o.z) <= kFarOut);
        if (farOrigin || !(std::abs(ends[k].x - o.x) <= cell_ && std::abs(ends[k].z - o.z) <= cell_)) return false;
    }
    return true;
}

template <int N, class Visit>
void ColliderGrid::VisitShort(const Vector3 (&origins)[N], const Vector3 (&ends)[N], Vector3 unitDirection,
                              float maxDistance, const Slabs* slabs, Visit& visit) {
    // The cells under the segments' ground, and only the moved boxes that come near it. The moved ones
    // go first, then the stale copies are passed over; each item is met once, no marks needed.
    struct Ground {
        float x0, z0, x1, z1;
    };
    Ground ground[N];
    for (int k = 0; k < N; ++k)
        ground[k] = {std::min(origins[k].x, ends[k].x) - kGrow, std::min(origins[k].z, ends[k].z) - kGrow,
                     std::max(origins[k].x, ends[k].x) + kGrow, std::max(origins[k].z, ends[k].z) + kGrow};
    Ground all = ground[0];
    for (int k = 1; k < N; ++k)
        all = {std::min(all.x0, ground[k].x0), std::min(all.z0, ground[k].z0), std::max(all.x1, ground[k].x1),
               std::max(all.z1, ground[k].z1)};
    constexpr unsigned kAll = (1u << N) - 1;
    // The rays whose ground meets a box, as bits, and for a single ray whose slabs cross it. Most
    // boxes are nowhere near: passed over on the ground all the rays cover.
    auto touching = [&](const Box& b) {
        if (!(b.min.x <= all.x1 && b.max.x >= all.x0 && b.min.z <= all.z1 && b.max.z >= all.z0)) return 0u;
        if constexpr (N == 1) return slabs->Cross(b) ? 1u : 0u;
        unsigned rays = 0;
        for (int k = 0; k < N; ++k)
            rays |= static_cast<unsigned>(b.min.x <= ground[k].x1 && b.max.x >= ground[k].x0 &&
                                          b.min.z <= ground[k].z1 && b.max.z >= ground[k].z0)
                    << k;
        return rays;
    };
    for (size_t i = 0; i < moved_.size(); ++i) {
        const Moved& m = moved_[i];
        if (m.place == Place::None) continue;
        if (m.place == Place::Loose) {
            visit(m.item, movedTargets_[i], kAll);
            continue;
        }
        if (const unsigned rays = touching(m.box)) visit(m.item, movedTargets_[i], rays);
    }
    for (const uint32_t item : wide_)
        if (!items_[item].stale) visit(item, targets_[item], kAll);
    if (nx_ == 0) return;
    // A single ray is mostly a look down through the own car's box, which it hits: the target's own
    // test alone costs less there.
    auto accept = [&](const Item& e) {
        const unsigned rays = touching(BoxOf(e));
        if constexpr (N == 1) return rays;
        return rays ? e.filter.Hits(origins, N, unitDirection, maxDistance, rays) : 0u;
    };
    VisitCellsOnce({ClampedCell(all.x0 - widen_, 0), ClampedCell(all.z0 - widen_, 1), ClampedCell(all.x1 + widen_, 0),
                    ClampedCell(all.z1 + widen_, 1)},
                   accept, visit);
}

template <class Accept, class Visit>
void ColliderGrid::VisitMoved(Accept& accept, bool untested, Visit& visit) {
    for (size_t i = 0; i < moved_.size(); ++i) {
        const Moved& m = moved_[i];
        seen_[m.item] = query_;
        if (m.place == Place::None) continue;
        if (m.place == Place::Loose || untested || accept(m.box)) visit(m.item, movedTargets_[i]);
    }
}

template <class Visit>
void ColliderGrid::VisitLoose(Visit& visit) {
    for (const uint32_t item : wide_) {
        if (seen_[item] == query_) continue;
        seen_[item] = query_;
        visit(item, targets_[item]);
    }
}

template <class Visit>
void ColliderGrid::VisitBox(Vector3 min, Vector3 max, Visit visit) {
    NextQuery();
    auto accept = [&](const Box& b) {
        return b.min.x <= max.x && b.max.x >= min.x && b.min.y <= max.y && b.max.y >= min.y && b.min.z <= max.z &&
               b.max.z >= min.z;
    };
    VisitMoved(accept, false, visit);
    VisitLoose(visit);
    if (nx_ == 0) return;
    VisitCells({CellX(min.x - widen_), CellZ(min.z - widen_), CellX(max.x + widen_), CellZ(max.z + widen_)}, accept, visit);
}

template <class Visit>
bool ColliderGrid::VisitRayPair(const Vector3 (&origins)[2], Vector3 unitDirection, float maxDistance, Visit visit) {
    // An origin that is not a number is not short either.
    const Vector3 ends[2] = {origins[0] + unitDirection * maxDistance, origins[1] + unitDirection * maxDistance};
    if (!Short(origins, ends)) return false;
    VisitShort(origins, ends, unitDirection, maxDistance, nullptr, visit);
    return true;
}

template <class Visit>
void ColliderGrid::VisitRay(Vector3 origin, Vector3 unitDirection, float maxDistance, Visit visit) {
    // A ray from nowhere meets nothing.
    if (glm::any(glm::isnan(origin))) return;
    const Slabs slabs(origin, unitDirection, maxDistance);
    auto accept = [&](const Box& b) { return slabs.Cross(b); };
    const bool farOrigin = !(std::abs(origin.x) <= kFarOut && std::abs(origin.y) <= kFarOut && std::abs(origin.z) <= kFarOut);
    // Most rays (a car's feelers, a look down at the ground) reach less than a cell over the ground.
    const Vector3 ends[1] = {origin + unitDirection * maxDistance};
    const Vector3 origins[1] = {origin};
    if (Short(origins, ends)) {
        auto one = [&](uint32_t item, const Collider::RayTarget& target, unsigned) { visit(item, target); };
        VisitShort(origins, ends, unitDirection, maxDistance, &slabs, one);
        return;
    }
    NextQuery();
    VisitMoved(accept, farOrigin, visit);
    VisitLoose(visit);
    if (nx_ == 0) return;
    if (farOrigin) {
        // From far out the quick test rounds worse than the exact one: every box.
        auto any = [](const Box&) { return true; };
        VisitCells({0, 0, nx_ - 1, nz_ - 1}, any, visit);
        return;
    }
    const float lo[2] = {origin_[0], origin_[1]};
    const float hi[2] = {origin_[0] + cell_ * static_cast<float>(nx_), origin_[1] + cell_ * static_cast<float>(nz_)};
    const float o[2] = {origin.x, origin.z}, d[2] = {unitDirection.x, unitDirection.z};
    // The part of the segment over the grid, a little longer on both ends.
    float t0 = 0, t1 = maxDistance;
    for (int i = 0; i < 2; ++i) {
        if (d[i] == 0) {
            if (!(o[i] >= lo[i] - kGrow && o[i] <= hi[i] + kGrow)) return;
            continue;
        }
        float a = (lo[i] - o[i]) / d[i], b = (hi[i] - o[i]) / d[i];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
    }
    if (!(t0 <= t1)) return;
    const float h = std::max(std::abs(d[0]), std::abs(d[1]));
    if (h > 0) {
        t0 = std::max(0.0f, t0 - kGrow / h);
        t1 = std::min(maxDistance, t1 + kGrow / h);
    }
    // Pieces of at most a cell over the ground, each through the cells of its own box.
    const float pieces = h * (t1 - t0) / cell_;
    if (!(pieces <= 2.0f * static_cast<float>(nx_ + nz_) + 4)) {
        // Not a number somewhere: every cell.
        VisitCells({0, 0, nx_ - 1, nz_ - 1}, accept, visit);
        return;
    }
    const int n = std::max(1, static_cast<int>(std::ceil(pieces)));
    for (int k = 0; k < n; ++k) {
        const float ta = t0 + (t1 - t0) * static_cast<float>(k) / static_cast<float>(n);
        const float tb = k + 1 == n ? t1 : t0 + (t1 - t0) * static_cast<float>(k + 1) / static_cast<float>(n);
        const float ax = o[0] + d[0] * ta, az = o[1] + d[1] * ta, bx = o[0] + d[0] * tb, bz = o[1] + d[1] * tb;
        VisitCells({CellX(std::min(ax, bx) - widen_), CellZ(std::min(az, bz) - widen_), CellX(std::max(ax, bx) + widen_),
                    CellZ(std::max(az, bz) + widen_)},
                   accept, visit);
    }
}
