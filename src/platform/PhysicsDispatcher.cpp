/*
 * Runs the near phase over the pair cache's array and stops rerunning pairs whose contacts have
 * settled. Near checks a pair's memo against both objects' revisions, then either ages the
 * contacts or runs the pair's algorithm. A rerun at unchanged revisions sits between Keep, which
 * copies the contacts, and AgedOnly, which compares them with the copies, so nothing may refill
 * kept_ or keptCounts_ in between. The pairs share these buffers and must be handled one at a
 * time.
 */
#include "platform/PhysicsDispatcher.h"

#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <cstring>

#include "platform/Math.h"

namespace {
// Pairs ahead whose proxies, then whose objects and algorithm, then whose shapes are asked for.
constexpr int kProxiesAhead = 8;
constexpr int kObjectsAhead = 4;
constexpr int kShapesAhead = 2;

// Steps by 64 bytes, so 4 lines means offsets 0, 64, 128 and 192. A prefetch does not fault, so
// the last may lie past the object's end.
void Prefetch(const void* p, int lines) {
    for (int i = 0; i < lines; ++i) __builtin_prefetch(static_cast<const char*>(p) + 64 * i);
}

// An object's first lines hold what the near phase reads of it: its pose, its shape and its state;
// the memo reads its revision.
void PrefetchObject(const btBroadphaseProxy* proxy) {
    Prefetch(proxy->m_clientObject, 4);
    __builtin_prefetch(PhysicsDispatcher::RevisionOf(*static_cast<const btCollisionObject*>(proxy->m_clientObject)));
}

void PrefetchShape(const btBroadphaseProxy* proxy) {
    Prefetch(static_cast<const btCollisionObject*>(proxy->m_clientObject)->getCollisionShape(), 2);
}

// A pair's memo, kept in its spare word: both objects' revisions at its last run, 30 bits each (a
// pair runs every step, and no object changes a billion times in one), and what that run showed.
constexpr uint64_t kFresh = 0;          // no run with this algorithm yet
constexpr uint64_t kRan = 1;            // ran at these revisions
// Both settled states must stay above kRan, as Near tests for them with one >= comparison.
constexpr uint64_t kSettled = 2;        // a run at these revisions changed nothing
constexpr uint64_t kSettledAging = 3;   // ... but aged every contact by one step
constexpr uint64_t kStateBits = 0b11;

// The first revision fills bits 34 to 63, the second bits 4 to 33, and the low bits stay zero for
// the state. Revisions 5 and 7 give 5 << 34 | 112; with kSettled the low part becomes 114.
uint64_t Revisions(const btCollisionObject& a, const btCollisionObject& b) {
    constexpr uint64_t mask = (uint64_t{1} << 30) - 1;
    const auto revision = [](const btCollisionObject& o) { return static_cast<uint32_t>(o.getUpdateRevisionInternal()) & mask; };
    return uint64_t{revision(a)} << 34 | uint64_t{revision(b)} << 4;
}

uint64_t MemoOf(const btBroadphasePair& pair) { return reinterpret_cast<uintptr_t>(pair.m_internalInfo1); }

void SetMemo(btBroadphasePair& pair, uint64_t memo) {
    // The memo needs a 64-bit pointer: a narrower uintptr_t would cut off the first object's
    // revision.
    pair.m_internalInfo1 = reinterpret_cast<void*>(static_cast<uintptr_t>(memo));
}

// Compares x, y and z by their bits, so 0 and -0 differ and a NaN equals the same NaN.
bool SameVector(const btVector3& a, const btVector3& b) {
    return std::memcmp(a.m_floats, b.m_floats, 3 * sizeof(btScalar)) == 0;
}

// Every field of two contact points but their ages, to the bit.
bool SameButAge(const btManifoldPoint& a, const btManifoldPoint& b) {
    return SameVector(a.m_localPointA, b.m_localPointA) && SameVector(a.m_localPointB, b.m_localPointB) &&
           SameVector(a.m_positionWorldOnB, b.m_positionWorldOnB) && SameVector(a.m_positionWorldOnA, b.m_positionWorldOnA) &&
           SameVector(a.m_normalWorldOnB, b.m_normalWorldOnB) && SameBits(a.m_distance1, b.m_distance1) &&
           SameBits(a.m_combinedFriction, b.m_combinedFriction) &&
           SameBits(a.m_combinedRollingFriction, b.m_combinedRollingFriction) &&
           SameBits(a.m_combinedSpinningFriction, b.m_combinedSpinningFriction) &&
           SameBits(a.m_combinedRestitution, b.m_combinedRestitution) && a.m_partId0 == b.m_partId0 &&
           a.m_partId1 == b.m_partId1 && a.m_index0 == b.m_index0 && a.m_index1 == b.m_index1 &&
           a.m_userPersistentData == b.m_userPersistentData && a.m_contactPointFlags == b.m_contactPointFlags &&
           SameBits(a.m_appliedImpulse, b.m_appliedImpulse) && SameBits(a.m_prevRHS, b.m_prevRHS) &&
           SameBits(a.m_appliedImpulseLateral1, b.m_appliedImpulseLateral1) &&
           SameBits(a.m_appliedImpulseLateral2, b.m_appliedImpulseLateral2) &&
           SameBits(a.m_contactMotion1, b.m_contactMotion1) && SameBits(a.m_contactMotion2, b.m_contactMotion2) &&
           SameBits(a.m_contactCFM, b.m_contactCFM) && SameBits(a.m_contactERP, b.m_contactERP) &&
           SameBits(a.m_frictionCFM, b.m_frictionCFM) && SameVector(a.m_lateralFrictionDir1, b.m_lateralFrictionDir1) &&
           SameVector(a.m_lateralFrictionDir2, b.m_lateralFrictionDir2);
}
}  // namespace

void PhysicsDispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* pairCache, const btDispatcherInfo& info,
                                                  btDispatcher* dispatcher) {
    // Anything but the plain discrete pass with the default near callback goes Bullet's own way.
    if (info.m_dispatchFunc != btDispatcherInfo::DISPATCH_DISCRETE || info.m_deterministicOverlappingPairs ||
        getNearCallback() != &btCollisionDispatcher::defaultNearCallback) {
        btCollisionDispatcher::dispatchAllCollisionPairs(pairCache, info, dispatcher);
        return;
    }
    btBroadphasePairArray& pairs = pairCache->getOverlappingPairArray();
    const int n = pairs.size();
    for (int i = 0; i < n; ++i) {
        // Each stage reads a pointer that an earlier one asked for: the proxy fetched 8 pairs
        // ahead is read at 4 to find its object, and that object at 2 to find its shape.
        if (i + kProxiesAhead < n) {
            __builtin_prefetch(pairs[i + kProxiesAhead].m_pProxy0);
            __builtin_prefetch(pairs[i + kProxiesAhead].m_pProxy1);
        }
        if (i + kObjectsAhead < n) {
            const btBroadphasePair& ahead = pairs[i + kObjectsAhead];
            PrefetchObject(ahead.m_pProxy0);
            PrefetchObject(ahead.m_pProxy1);
            __builtin_prefetch(ahead.m_algorithm);
        }
        if (i + kShapesAhead < n) {
            PrefetchShape(pairs[i + kShapesAhead].m_pProxy0);
            PrefetchShape(pairs[i + kShapesAhead].m_pProxy1);
        }
        Near(pairs[i], info);
    }
}

// For two objects at rest with one lasting contact, the first step runs the algorithm and stores
// kRan, the second runs it between Keep and AgedOnly and stores kSettledAging, and from the third
// on only Age is called. A new revision of either object starts this over at kRan.
void PhysicsDispatcher::Near(btBroadphasePair& pair, const btDispatcherInfo& info) {
    auto* object0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* object1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!pair.m_algorithm && !needsCollision(object0, object1)) return;
    const uint64_t revisions = Revisions(*object0, *object1);
    // Without an algorithm the spare word is not read, so a memo left from an earlier one cannot
    // count.
    const uint64_t memo = pair.m_algorithm ? MemoOf(pair) : kFresh;
    const bool still = (memo & kStateBits) != kFresh && (memo & ~kStateBits) == revisions;
    if (still && (memo & kStateBits) >= kSettled) {
        Age(*pair.m_algorithm, (memo & kStateBits) == kSettledAging ? 1 : 0);
        return;
    }
    const btCollisionObjectWrapper wrap0(nullptr, object0->getCollisionShape(), object0, object0->getWorldTransform(), -1, -1);
    const btCollisionObjectWrapper wrap1(nullptr, object1->getCollisionShape(), object1, object1->getWorldTransform(), -1, -1);
    if (!pair.m_algorithm) pair.m_algorithm = findAlgorithm(&wrap0, &wrap1, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    if (!pair.m_algorithm) return;
    // Copied right before the run, so that changes made to the points between steps are not taken
    // for the run's own.
    if (still) Keep(*pair.m_algorithm);
    btManifoldResult result(&wrap0, &wrap1);
    pair.m_algorithm->processCollision(&wrap0, &wrap1, info, &result);
    uint64_t state = kRan;
    if (still) {
        const int aged = AgedOnly(*pair.m_algorithm);
        // On -1 the state stays kRan, and the next step at these revisions compares again. A pair
        // without contacts gives 0 and settles too.
        if (aged >= 0) state = aged == 1 ? kSettledAging : kSettled;
    }
    // These revisions were read before the run, so a change counted during it makes the next step
    // run again.
    SetMemo(pair, revisions | state);
}

void PhysicsDispatcher::ManifoldsOf(btCollisionAlgorithm& algorithm) {
    // Emptied first because Bullet's algorithms append to the array.
    manifolds_.resize(0);
    algorithm.getAllContactManifolds(manifolds_);
}

// The points of all manifolds lie in one row: manifolds with 4 and 1 contacts give five points and
// the counts 4, 1.
void PhysicsDispatcher::Keep(btCollisionAlgorithm& algorithm) {
    ManifoldsOf(algorithm);
    kept_.clear();
    keptCounts_.clear();
    for (int m = 0; m < manifolds_.size(); ++m) {
        const btPersistentManifold& manifold = *manifolds_[m];
        keptCounts_.push_back(manifold.getNumContacts());
        for (int k = 0; k < manifold.getNumContacts(); ++k) kept_.push_back(manifold.getContactPoint(k));
    }
}

int PhysicsDispatcher::AgedOnly(btCollisionAlgorithm& algorithm) {
    ManifoldsOf(algorithm);
    // Equal counts, here and per manifold below, keep at within kept_. Points are matched by
    // position, so a reordering counts as a change.
    if (static_cast<size_t>(manifolds_.size()) != keptCounts_.size()) return -1;
    int aged = 0;
    size_t at = 0;
    for (int m = 0; m < manifolds_.size(); ++m) {
        const btPersistentManifold& manifold = *manifolds_[m];
        if (manifold.getNumContacts() != keptCounts_[static_cast<size_t>(m)]) return -1;
        for (int k = 0; k < manifold.getNumContacts(); ++k, ++at) {
            const btManifoldPoint& now = manifold.getContactPoint(k);
            const btManifoldPoint& before = kept_[at];
            const int steps = now.m_lifeTime - before.m_lifeTime;
            // The first point sets the step that the others must match: ages 3, 7 turning into 4,
            // 8 give 1, but 4, 7 give -1. A point replaced by a younger one has a negative step
            // and also fails.
            if (!SameButAge(now, before) || (steps != 0 && steps != 1) || (at > 0 && steps != aged)) return -1;
            aged = steps;
        }
    }
    return aged;
}

void PhysicsDispatcher::Age(btCollisionAlgorithm& algorithm, int steps) {
    // A pair in kSettled ends here, before its manifolds are even collected.
    if (steps == 0) return;
    ManifoldsOf(algorithm);
    for (int m = 0; m < manifolds_.size(); ++m)
        for (int k = 0; k < manifolds_[m]->getNumContacts(); ++k) manifolds_[m]->getContactPoint(k).m_lifeTime += steps;
}
