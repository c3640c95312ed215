#pragma once
#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/NarrowPhaseCollision/btManifoldPoint.h>

#include <cstdint>
#include <vector>

// Bullet's dispatcher for the world's objects, which never sleep and ignore none: each pair's near
// phase runs as Bullet's default near callback runs it, straight over the pair cache's array, with the
// objects of the pairs ahead asked for early (they lie scattered over the heap). Whether a pair needs
// a contact at all is asked, as Bullet asks it, until the pair has its algorithm; nothing in this
// world can change the answer afterwards.
//
// A pair whose objects kept their revision (pose, shape and surface are changed only through Bullet's
// setters, which count them) is run again only until one run leaves its contacts as they were but for
// their ages: the near phase is a function of the poses, the shapes and the contacts it starts from,
// and never reads an age, so every further run would do the same. Those runs only age the contacts.
class PhysicsDispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;

    void dispatchAllCollisionPairs(btOverlappingPairCache* pairCache, const btDispatcherInfo& info,
                                   btDispatcher* dispatcher) override;

    // Where the object's revision count lies, lines past its pose: the pose setter bumps it and the
    // pairs' memos read it, so whoever asks for an object's lines ahead asks for this one too.
    static const void* RevisionOf(const btCollisionObject& object) { return ObjectFields::Revision(object); }

private:
    // The revision count is the object's own; a class derived from it may name it.
    struct ObjectFields : btCollisionObject {
        static const void* Revision(const btCollisionObject& o) { return &(o.*&ObjectFields::m_updateRevision); }
    };

    void Near(btBroadphasePair& pair, const btDispatcherInfo& info);
    // The algorithm's manifolds into manifolds_.
    void ManifoldsOf(btCollisionAlgorithm& algorithm);
    // The algorithm's contacts into kept_, one count per manifold into keptCounts_.
    void Keep(btCollisionAlgorithm& algorithm);
    // How many steps the kept contacts aged in the run since Keep (0 or 1), or -1 when the run
    // changed anything else or aged them unevenly.
    int AgedOnly(btCollisionAlgorithm& algorithm);
    void Age(btCollisionAlgorithm& algorithm, int steps);

    btManifoldArray manifolds_;  // scratch, kept for its capacity
    std::vector<btManifoldPoint> kept_;
    std::vector<int> keptCounts_;
};
