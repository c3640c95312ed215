#pragma once
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>

// Bullet's dispatcher for the world's objects, which never sleep and ignore none: each pair's near
// phase runs as Bullet's default near callback runs it, straight over the pair cache's array, with the
// objects of the pairs ahead asked for early (they lie scattered over the heap). Whether a pair needs
// a contact at all is asked, as Bullet asks it, until the pair has its algorithm; nothing in this
// world can change the answer afterwards.
class PhysicsDispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;

    void dispatchAllCollisionPairs(btOverlappingPairCache* pairCache, const btDispatcherInfo& info,
                                   btDispatcher* dispatcher) override;

private:
    void Near(btBroadphasePair& pair, const btDispatcherInfo& info);
};
