#include "platform/PhysicsDispatcher.h"

#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

namespace {
// Pairs ahead whose proxies, then whose objects and algorithm, then whose shapes are asked for.
constexpr int kProxiesAhead = 8;
constexpr int kObjectsAhead = 4;
constexpr int kShapesAhead = 2;

void Prefetch(const void* p, int lines) {
    for (int i = 0; i < lines; ++i) __builtin_prefetch(static_cast<const char*>(p) + 64 * i);
}

// An object's first lines hold what the near phase reads of it: its pose, its shape and its state.
void PrefetchObject(const btBroadphaseProxy* proxy) { Prefetch(proxy->m_clientObject, 4); }

void PrefetchShape(const btBroadphaseProxy* proxy) {
    Prefetch(static_cast<const btCollisionObject*>(proxy->m_clientObject)->getCollisionShape(), 2);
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

void PhysicsDispatcher::Near(btBroadphasePair& pair, const btDispatcherInfo& info) {
    auto* object0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* object1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!pair.m_algorithm && !needsCollision(object0, object1)) return;
    const btCollisionObjectWrapper wrap0(nullptr, object0->getCollisionShape(), object0, object0->getWorldTransform(), -1, -1);
    const btCollisionObjectWrapper wrap1(nullptr, object1->getCollisionShape(), object1, object1->getWorldTransform(), -1, -1);
    if (!pair.m_algorithm) pair.m_algorithm = findAlgorithm(&wrap0, &wrap1, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    if (!pair.m_algorithm) return;
    btManifoldResult result(&wrap0, &wrap1);
    pair.m_algorithm->processCollision(&wrap0, &wrap1, info, &result);
}
