#include "platform/ColliderGrid.h"

namespace {
// Boxes wider than this many cells along x or z are cheaper looked at by every query.
constexpr int32_t kWideCells = 16;
// Cells per placed box at most, so a few far-apart boxes do not make a huge grid.
constexpr float kCellsPerBox = 8;
// Moved items kept beside the cells at most: this many, and this share of all.
constexpr size_t kMovedFew = 16;
constexpr size_t kMovedShare = 16;

// Half the world box round a box or sphere at any turn, whatever the signs of its sizes: a box's
// corners lie no further from its middle than its half diagonal. It holds while the sizes do, so
// the many boxes that turn in every step keep theirs.
Vector3 ReachOf(const Collider::Volume& v) {
    const float ex = std::abs(v.extents.x), ey = std::abs(v.extents.y), ez = std::abs(v.extents.z);
    if (v.kind != Collider::Volume::Kind::Box) return {ex, ex, ex};
    return Vector3(std::sqrt(ex * ex + ey * ey + ez * ez));
}
}  // namespace

void ColliderGrid::Take(size_t item, const Collider::Volume& v, bool kept) {
    if (!kept) {
        targets_[item] = Collider::RayTarget(v);
        reach_[item] = ReachOf(v);
        places_[item] = PlaceOf(v, reach_[item], boxes_[item]);
    } else {
        places_[item] = Follow(targets_[item], reach_[item], v, boxes_[item]);
    }
    items_[item] = {Collider::RayFilter(targets_[item]), reach_[item] + Vector3(kGrow), false};
}

ColliderGrid::Place ColliderGrid::Follow(Collider::RayTarget& t, Vector3& reach, const Collider::Volume& v, Box& grown) {
    const bool reshaped = t.volume.kind != v.kind || !SameBits(t.volume.extents, v.extents);
    t.Follow(v);
    if (reshaped) reach = ReachOf(v);
    return PlaceOf(v, reach, grown);
}

ColliderGrid::Place ColliderGrid::PlaceOf(const Collider::Volume& v, Vector3 reach, Box& grown) {
    if (v.kind != Collider::Volume::Kind::Box && v.kind != Collider::Volume::Kind::Sphere) return Place::None;
    // The world box round it, never inside out, grown; not a number stays one.
    const Vector3 c = v.center;
    grown = {{(c.x - reach.x) - kGrow, (c.y - reach.y) - kGrow, (c.z - reach.z) - kGrow},
             {(c.x + reach.x) + kGrow, (c.y + reach.y) + kGrow, (c.z + reach.z) + kGrow}};
    bool near = true;
    for (int k = 0; k < 3; ++k) near = near & (std::abs(grown.min[k]) <= kFarOut) & (std::abs(grown.max[k]) <= kFarOut);
    if (!near) {
        for (int k = 0; k < 3; ++k)
            if (std::isnan(grown.min[k]) || std::isnan(grown.max[k])) return Place::None;
        return Place::Loose;
    }
    const bool wide = grown.max.x - grown.min.x > kWideCells * kCell || grown.max.z - grown.min.z > kWideCells * kCell;
    return wide ? Place::Loose : Place::Cells;
}

void ColliderGrid::Move(uint32_t item, const Collider::Volume& volume) {
    if (refill_) {
        Take(item, volume, true);
        return;
    }
    uint32_t& at = movedAt_[item];
    if (at == 0) {
        if (moved_.size() >= kMovedFew + targets_.size() / kMovedShare) {
            for (size_t i = 0; i < moved_.size(); ++i) Take(moved_[i].item, movedTargets_[i].volume, true);
            Take(item, volume, true);
            refill_ = true;
            return;
        }
        moved_.push_back({item, Place::None, {}});
        // Its cells no longer show where it is: the queries meet it here instead.
        items_[item].stale = true;
        // Most moves keep the turn and size of the last rebuild: what comes of those alone is taken over.
        movedTargets_.push_back(targets_[item]);
        movedReach_.push_back(reach_[item]);
        at = static_cast<uint32_t>(moved_.size());
    }
    moved_[at - 1].place = Follow(movedTargets_[at - 1], movedReach_[at - 1], volume, moved_[at - 1].box);
}

void ColliderGrid::ForgetMarks() {
    std::fill(seen_.begin(), seen_.end(), 0);
    query_ = 1;
}

ColliderGrid::CellRange ColliderGrid::CellsOf(const Box& b) const {
    int32_t cells[2][2];
    for (int k = 0; k < 2; ++k) {
        const int axis = k * 2;
        const float lo = b.min[axis] + spread_, hi = b.max[axis] - spread_;
        // Most boxes are no wider than spread_ a side: the one cell of their middle.
        if (!(lo <= hi)) {
            cells[k][0] = cells[k][1] = CellOf((b.min[axis] + b.max[axis]) * 0.5f, k);
            continue;
        }
        cells[k][0] = CellOf(lo, k);
        cells[k][1] = CellOf(hi, k);
    }
    return {cells[0][0], cells[1][0], cells[0][1], cells[1][1]};
}

void ColliderGrid::FillCells() {
    const size_t n = targets_.size();
    wide_.clear();
    slots_.clear();
    // Marks of earlier queries never match a later one: only new items need theirs.
    seen_.resize(n, 0);
    for (const Moved& m : moved_) movedAt_[m.item] = 0;
    movedAt_.resize(n, 0);
    moved_.clear();
    movedTargets_.clear();
    movedReach_.clear();
    refill_ = false;
    nx_ = nz_ = 0;
    spread_ = 0;
    widen_ = kGrow;

    // Which boxes go into cells, the ground they cover and the widest of them.
    std::vector<uint32_t>& placed = placed_;
    placed.clear();
    float lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
    float widest = 0;
    for (size_t i = 0; i < n; ++i) {
        const Place place = places_[i];
        if (place == Place::None) continue;
        const uint32_t item = static_cast<uint32_t>(i);
        if (place == Place::Loose) {
            wide_.push_back(item);
            continue;
        }
        placed.push_back(item);
        const Box& b = boxes_[i];
        lo[0] = std::min(lo[0], b.min.x), lo[1] = std::min(lo[1], b.min.z);
        hi[0] = std::max(hi[0], b.max.x), hi[1] = std::max(hi[1], b.max.z);
        widest = std::max(widest, std::max(b.max.x - b.min.x, b.max.z - b.min.z));
    }
    if (placed.empty()) return;

    const float area = (hi[0] - lo[0]) * (hi[1] - lo[1]);
    cell_ = std::max(kCell, std::sqrt(area / (kCellsPerBox * static_cast<float>(placed.size()))));
    inverseCell_ = 1 / cell_;
    origin_[0] = lo[0], origin_[1] = lo[1];
    // As CellOf finds them, so the highest box lands in the last cell.
    nx_ = static_cast<int32_t>((hi[0] - lo[0]) * inverseCell_) + 1;
    nz_ = static_cast<int32_t>((hi[1] - lo[1]) * inverseCell_) + 1;
    spread_ = std::min(widest * 0.5f, cell_);
    // A box's middle, and its shrunk sides, may round a little off: kGrow more covers that.
    widen_ = spread_ + kGrow;

    // Each box's cells once, then counted, and filled from the last: each cell's count becomes its
    // end and is counted down to its start, the items in order within it.
    ranges_.resize(placed.size());
    for (size_t i = 0; i < placed.size(); ++i) ranges_[i] = CellsOf(boxes_[placed[i]]);
    const size_t cells = static_cast<size_t>(nx_) * static_cast<size_t>(nz_);
    const size_t nx = static_cast<size_t>(nx_);
    start_.assign(cells + 1, 0);
    for (const CellRange& r : ranges_)
        for (int32_t z = r.z0; z <= r.z1; ++z)
            for (int32_t x = r.x0; x <= r.x1; ++x) ++start_[static_cast<size_t>(z) * nx + static_cast<size_t>(x)];
    for (size_t c = 1; c < cells; ++c) start_[c] += start_[c - 1];
    start_[cells] = start_[cells - 1];
    slots_.resize(start_[cells]);
    for (size_t i = placed.size(); i-- > 0;) {
        const CellRange& r = ranges_[i];
        for (int32_t z = r.z1; z >= r.z0; --z)
            for (int32_t x = r.x1; x >= r.x0; --x)
                slots_[--start_[static_cast<size_t>(z) * nx + static_cast<size_t>(x)]] = {
                    placed[i], static_cast<int16_t>(x), static_cast<uint8_t>(x - r.x0), static_cast<uint8_t>(z - r.z0)};
    }
}
