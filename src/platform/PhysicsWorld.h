#pragma once
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/ColliderGrid.h"
#include "platform/Math.h"

class Collider;
class GameObject;
struct RaycastHit;
class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class PhysicsBroadphase;
class btCollisionWorld;
class btStaticPlaneShape;
class btTransform;
class btVector3;

// The Bullet collision world of the running engine (no dynamics): the colliders in play, their
// trigger contacts and the queries. The engine owns it and runs its step; a new engine has a new one.
class PhysicsWorld : public std::enable_shared_from_this<PhysicsWorld> {
public:
    // The running engine's world, made on first use.
    static std::shared_ptr<PhysicsWorld> Current();
    // nullptr while the running engine has no world yet.
    static std::shared_ptr<PhysicsWorld> Existing();

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void Add(Collider& c);
    // Out of play: the parties still in play get OnTriggerExit for its overlaps.
    void Remove(Collider& c);
    // Out of play without callbacks (a collider freed while still registered).
    void Forget(Collider& c);

    // One fixed step: follow the transforms, find the overlaps, send the trigger callbacks.
    void Step();
    // Brings every collider in play up to its transform and fields.
    void SyncTransforms();

    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, RaycastHit* hit);
    // Two Raycast calls of the same direction, reach and mask, from two origins: bit k of the answer
    // set where the ray from origins[k] hit, hits[k] then its nearest hit.
    unsigned RaycastPair(const Vector3 (&origins)[2], Vector3 direction, float maxDistance, int layerMask,
                         RaycastHit (&hits)[2]);
    std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask);
    std::vector<Collider*> OverlapSphere(Vector3 center, float radius, int layerMask);

private:
    enum class Event { Enter, Stay, Exit };
    using PairKey = std::pair<uint64_t, uint64_t>;  // serials, lower first
    struct Overlap {
        PairKey key;
        Collider* a = nullptr;
        Collider* b = nullptr;
        bool entered[2] = {false, false};  // which side was told OnTriggerEnter
        bool gone = false;                 // ended since the step found it (out of play or forgotten)
    };
    struct PendingExit {
        Overlap pair;
        bool done = false;
    };

    struct Probe;
    struct Inputs;
    // Makes the collider's volume again and follows it, its inputs just remembered.
    void Sync(Collider& c, Inputs& in);
    // Hands the broadphase the collider's box from its probe, as the world's own update would make it.
    void Follow(const Collider& c, const Probe& p);
    // Whether the collider's transforms and fields are bit for bit those its synced volume was made
    // from; remembers the current ones either way.
    static bool SameInputs(Inputs& in, const Collider& c);
    // Copies what the plane contacts need of the collider into its probe.
    void NoteProbe(const Collider& c);
    // The overlaps of the planes with the colliders in play, in Bullet's convex-plane arithmetic.
    template <class Found>
    void PlaneContacts(Found found);
    // Whether the convex is inside the plane, in Bullet's arithmetic; the first plane's turned point
    // is kept for the next step.
    bool Inside(Probe& p, bool first, const btTransform& planePose, const btTransform& planeInverse,
                const btStaticPlaneShape& planeShape, bool level);
    // The same answer under a level plane, from heights alone.
    bool Below(Probe& p, const btTransform& planeInverse, float constant, bool zeroConstant);
    // The convex's support toward the direction, as its shape finds it.
    static btVector3 Deepest(const Probe& p, const btVector3& toward);
    void Insert(Collider& c);
    void Detach(Collider& c);
    // Brings the grid up to the synced volumes when they changed since it was built.
    ColliderGrid& Grid();
    // The planes as the rays test them, made again when planeEpoch_ moved on.
    const std::vector<Collider::RayTarget>& PlaneTargets() {
        if (planeTargetsEpoch_ != planeEpoch_) MakePlaneTargets();
        return planeTargets_;
    }
    void MakePlaneTargets();
    // The nearest hit a ray met in the layers asked for; on equal distance the older collider.
    struct NearestHit {
        int layerMask = 0;
        Collider* collider = nullptr;
        float distance = 0;
        Vector3 normal{0};
        void Consider(Collider& c, float d, Vector3 n);
    };
    // Each volume and plane the ray hits from outside its volume, in the grid's order, then the planes':
    // hit(collider, distance, normal).
    template <class Hit>
    void VisitHits(Vector3 origin, Vector3 unit, float maxDistance, Hit& hit);
    void Deliver(PendingExit& exit);
    // Tells every component of the object that listens; stops once the object leaves play.
    // With an overlap, only while it lasts.
    void Tell(GameObject& obj, Event event, Collider& other, const Overlap* whileOverlapping);
    // Ends the collider's overlaps and hands them out, in key order.
    std::vector<Overlap> EndOverlapsOf(const Collider& c);
    // Indexes the last step's overlaps by key; then the place of the one with a key, or overlaps_.size().
    void IndexOverlaps();
    size_t FindOverlap(const PairKey& key) const;

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<PhysicsBroadphase> broadphase_;
    std::unique_ptr<btCollisionWorld> world_;
    std::vector<Collider*> colliders_;
    // By slot, as colliders_: each step tests every collider against the planes from this dense list
    // instead of visiting the colliders' own objects.
    std::vector<Probe> probes_;
    // By slot, as colliders_: what each synced volume was made from. Most colliders stand still in most
    // steps, and comparing these costs less than making the volume again.
    std::vector<Inputs> inputs_;
    // Planes stay out of Bullet's broadphase: their endless box would pair with everything and make
    // every ray visit them anyway. Their contacts and hits are tested here, with the same arithmetic.
    std::vector<Collider*> planes_;
    std::vector<Collider::RayTarget> planeTargets_;  // by place in planes_
    uint64_t planeTargetsEpoch_ = 0;
    // Counts the changes of planes_ and of their poses: what probes keep of the first plane holds while
    // this stays.
    uint64_t planeEpoch_ = 1;
    // The queries' candidates by place; Bullet's broadphase keeps finding the contacts.
    ColliderGrid grid_;
    bool gridDirty_ = true;
    // Sorted by key, the order of the callbacks; an ended one stays as a hole until the next step, so
    // the callbacks of a step can hold on to their places.
    std::vector<Overlap> overlaps_;
    // The places in overlaps_ of each collider's overlaps, by collider and place, made on the first
    // call of EndOverlapsOf after a step: a scene's teardown ends every collider's overlaps in turn.
    std::vector<std::pair<const Collider*, uint32_t>> overlapsOf_;
    bool overlapsOfMade_ = false;
    std::vector<PendingExit> pendingExits_;
    // The last step's overlaps by key (open addressing, place + 1, 0 when empty).
    std::vector<uint32_t> keyTable_;
    std::vector<uint8_t> stillFound_;  // by place in overlaps_, found again this step
    // The step's scratch lists, kept for their capacity: the new overlaps, the next list, and the ones
    // to tell (place in the next list, began this step).
    std::vector<Overlap> found_;
    std::vector<Overlap> next_;
    std::vector<std::pair<size_t, bool>> current_;
};
