/*
 * Answers the cleaning and removal of a proxy's pairs from a sorted index, falling back to
 * Bullet's own walk while no index stands. Adding or removing a single pair from outside drops the
 * index and restarts the removal count. Once made, the index is kept in step with the pair array
 * by each bulk removal, so a run of removals shares one build.
 */
#include "platform/PhysicsPairCache.h"

#include <algorithm>
#include <functional>

namespace {
// Plain < between pointers to unrelated objects has no guaranteed order; std::less gives the total
// order that the sort and the binary search both need.
bool Before(const void* a, const void* b) { return std::less<const void*>()(a, b); }
}  // namespace

btBroadphasePair* PhysicsPairCache::addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) {
    Changed();
    return btHashedOverlappingPairCache::addOverlappingPair(proxy0, proxy1);
}

void* PhysicsPairCache::removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                              btDispatcher* dispatcher) {
    Changed();
    return btHashedOverlappingPairCache::removeOverlappingPair(proxy0, proxy1, dispatcher);
}

void PhysicsPairCache::Changed() {
    // Bullet's walk calls the virtual removeOverlappingPair for each pair; without this check
    // those calls would reset removals_ and the index could lose its place mid-run.
    if (removing_) return;
    indexed_ = false;
    removals_ = 0;
}

bool PhysicsPairCache::Indexed() {
    if (indexed_) return true;
    if (removals_ < 1) return false;
    indexed_ = true;
    index_.clear();
    const btBroadphasePairArray& pairs = getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        index_.push_back({pairs[i].m_pProxy0, i});
        index_.push_back({pairs[i].m_pProxy1, i});
    }
    std::sort(index_.begin(), index_.end(), [](const Entry& a, const Entry& b) {
        return a.proxy != b.proxy ? Before(a.proxy, b.proxy) : a.place < b.place;
    });
    where_.resize(static_cast<size_t>(pairs.size()));
    for (size_t e = 0; e < index_.size(); ++e) {
        const Entry& entry = index_[e];
        // With pairs (A,B), (A,C) and A < B < C, index_ is (A,0), (A,1), (B,0), (C,1), so
        // where_[0] is {0,2} and where_[1] is {1,3}.
        where_[static_cast<size_t>(entry.place)][entry.proxy == pairs[entry.place].m_pProxy0 ? 0 : 1] = static_cast<uint32_t>(e);
    }
    return true;
}

std::pair<PhysicsPairCache::Entry*, PhysicsPairCache::Entry*> PhysicsPairCache::EntriesOf(const btBroadphaseProxy* proxy) {
    const auto first = std::lower_bound(index_.begin(), index_.end(), proxy,
                                        [](const Entry& e, const btBroadphaseProxy* p) { return Before(e.proxy, p); });
    auto last = first;
    while (last != index_.end() && last->proxy == proxy) ++last;
    return {index_.data() + (first - index_.begin()), index_.data() + (last - index_.begin())};
}

void PhysicsPairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    if (!Indexed()) {
        btHashedOverlappingPairCache::cleanProxyFromPairs(proxy, dispatcher);
        return;
    }
    // In the order of the pair array, as the walk cleans them: algorithms free their manifolds in turn.
    places_.clear();
    auto [first, last] = EntriesOf(proxy);
    for (const Entry* e = first; e != last; ++e)
        if (e->place >= 0) places_.push_back(e->place);
    // Earlier removals renumber entries without sorting index_ again, so a proxy's places may be
    // out of order here.
    std::sort(places_.begin(), places_.end());
    for (const int place : places_) cleanOverlappingPair(getOverlappingPairArray()[place], dispatcher);
}

void PhysicsPairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    removing_ = true;
    if (!Indexed()) {
        btHashedOverlappingPairCache::removeOverlappingPairsContainingProxy(proxy, dispatcher);
        ++removals_;
        removing_ = false;
        return;
    }
    // The walk removes the first pair of the proxy, which moves the last pair into its place, and
    // goes on from that place: it always takes the proxy's pair that is first in the array.
    btBroadphasePairArray& pairs = getOverlappingPairArray();
    const auto [first, last] = EntriesOf(proxy);
    // Each turn removes one of the proxy's pairs.
    for (auto turns = last - first; turns > 0; --turns) {
        const Entry* next = nullptr;
        for (const Entry* e = first; e != last; ++e)
            if (e->place >= 0 && (!next || e->place < next->place)) next = e;
        // Entries whose pair went with its other proxy still count as turns, so live ones can run
        // out early.
        if (!next) break;
        const size_t place = static_cast<size_t>(next->place);
        const size_t end = static_cast<size_t>(pairs.size() - 1);
        for (const uint32_t e : where_[place]) index_[e].place = -1;
        if (place != end) {
            // Mirrors Bullet moving its last pair into the hole: removing place 0 of 2 gives both
            // entries of pair 1 place 0.
            for (const uint32_t e : where_[end]) index_[e].place = static_cast<int>(place);
            where_[place] = where_[end];
        }
        where_.pop_back();
        // The qualified call skips the override, and place still names the doomed pair because the
        // array has not changed yet.
        btHashedOverlappingPairCache::removeOverlappingPair(pairs[static_cast<int>(place)].m_pProxy0,
                                                          pairs[static_cast<int>(place)].m_pProxy1, dispatcher);
    }
    ++removals_;
    removing_ = false;
}
