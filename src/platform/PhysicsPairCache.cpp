#include "platform/PhysicsPairCache.h"

#include <algorithm>
#include <functional>

namespace {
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
    return true;
}

std::pair<PhysicsPairCache::Entry*, PhysicsPairCache::Entry*> PhysicsPairCache::EntriesOf(const btBroadphaseProxy* proxy) {
    const auto first = std::lower_bound(index_.begin(), index_.end(), proxy,
                                        [](const Entry& e, const btBroadphaseProxy* p) { return Before(e.proxy, p); });
    auto last = first;
    while (last != index_.end() && last->proxy == proxy) ++last;
    return {index_.data() + (first - index_.begin()), index_.data() + (last - index_.begin())};
}

PhysicsPairCache::Entry& PhysicsPairCache::EntryAt(const btBroadphaseProxy* proxy, int place) {
    auto [first, last] = EntriesOf(proxy);
    return *std::find_if(first, last, [place](const Entry& e) { return e.place == place; });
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
    for (;;) {
        auto [first, last] = EntriesOf(proxy);
        Entry* next = nullptr;
        for (Entry* e = first; e != last; ++e)
            if (e->place >= 0 && (!next || e->place < next->place)) next = e;
        if (!next) break;
        const int place = next->place;
        btBroadphaseProxy* proxy0 = pairs[place].m_pProxy0;
        btBroadphaseProxy* proxy1 = pairs[place].m_pProxy1;
        next->place = -1;
        EntryAt(proxy0 == proxy ? proxy1 : proxy0, place).place = -1;
        const int end = pairs.size() - 1;
        if (place != end) {
            EntryAt(pairs[end].m_pProxy0, end).place = place;
            EntryAt(pairs[end].m_pProxy1, end).place = place;
        }
        btHashedOverlappingPairCache::removeOverlappingPair(proxy0, proxy1, dispatcher);
    }
    ++removals_;
    removing_ = false;
}
