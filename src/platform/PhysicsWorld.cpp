#include "platform/PhysicsWorld.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/Collider.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/PhysicsBroadphase.h"
#include "platform/PhysicsCollisionConfiguration.h"
#include "platform/PhysicsDispatcher.h"
#include "platform/Transform.h"

namespace {
// Solids are tested only against triggers: two solids never need a contact.
constexpr int kSolidGroup = 1 << 0;
constexpr int kTriggerGroup = 1 << 1;
// A query's box is a little wider than the sphere; the exact test decides.
constexpr float kCullSlack = 0.01f;

btVector3 ToBullet(Vector3 v) { return {v.x, v.y, v.z}; }

btTransform Pose(const Collider::Volume& v) {
    return btTransform(btQuaternion(v.rotation.x, v.rotation.y, v.rotation.z, v.rotation.w), ToBullet(v.center));
}

std::unique_ptr<btCollisionShape> MakeShape(const Collider::Volume& v) {
    switch (v.kind) {
        case Collider::Volume::Kind::Box: return std::make_unique<btBoxShape>(ToBullet(v.extents));
        case Collider::Volume::Kind::Sphere: return std::make_unique<btSphereShape>(v.extents.x);
        case Collider::Volume::Kind::Plane: return std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0);
        case Collider::Volume::Kind::None: break;
    }
    return nullptr;
}

// Active all the way up and not about to be destroyed.
bool InPlay(const GameObject& obj) {
    for (const Transform* t = obj.transform(); t; t = t->parent())
        if (!t->gameObject->activeInHierarchy() || t->gameObject->IsDestroyPending()) return false;
    return true;
}

bool Leaving(const Collider& c) { return c.IsDestroyPending() || c.gameObject->IsDestroyPending(); }

bool InMask(const Collider& c, int layerMask) {
    const unsigned layer = static_cast<unsigned>(c.gameObject->layer);
    return layer < 32 && (static_cast<unsigned>(layerMask) >> layer & 1u);
}

// Contacts within the breaking threshold stay in the manifold; only penetration counts as overlap.
bool Penetrating(const btPersistentManifold& m) {
    for (int i = 0; i < m.getNumContacts(); ++i)
        if (m.getContactPoint(i).getDistance() < 0) return true;
    return false;
}

bool ValidRay(Vector3 direction, float maxDistance, Vector3& unit) {
    const float length = glm::length(direction);
    if (!(length > 0) || !(maxDistance >= 0)) return false;
    unit = direction / length;
    return true;
}

size_t HashOf(const std::pair<uint64_t, uint64_t>& key) {
    return static_cast<size_t>((key.first * 0x9E3779B97F4A7C15ull) ^ (key.second * 0xC2B2AE3D27D4EB4Full));
}

// An unturned plane facing straight up: its basis and normal are exactly those of the world.
bool Level(const btMatrix3x3& basis, const btVector3& normal) {
    const btMatrix3x3 identity = btMatrix3x3::getIdentity();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (!SameBits(basis[r][c], identity[r][c])) return false;
    return normal.x() == 0 && normal.y() == 1 && normal.z() == 0;
}

// Products with zeros of a finite basis are zeros; with an infinity or not a number they are not.
// A finite sum has only finite terms (one that overflows just takes the long way).
bool Finite(const btMatrix3x3& basis) {
    return std::isfinite(basis[0].x() + basis[0].y() + basis[0].z() + basis[1].x() + basis[1].y() + basis[1].z() +
                         basis[2].x() + basis[2].y() + basis[2].z());
}

// Places and sizes the height-only plane test takes: nothing it adds or multiplies can overflow.
constexpr float kBounded = 1e18f;

bool Bounded(const btVector3& v) {
    return std::abs(v.x()) <= kBounded && std::abs(v.y()) <= kBounded && std::abs(v.z()) <= kBounded;
}

// A finite turn of the size a rotation has (not a number fails too).
bool SaneTurn(const btMatrix3x3& basis) {
    const btVector3 sum = basis[0].absolute() + basis[1].absolute() + basis[2].absolute();
    return sum.x() + sum.y() + sum.z() <= 16;
}

RaycastHit MakeHit(Collider& c, Vector3 origin, Vector3 unitDirection, float distance, Vector3 normal) {
    return {origin + unitDirection * distance, normal, distance, &c, c.transform()};
}
}  // namespace

struct PhysicsWorld::Probe {
    btTransform pose;  // as the collision object's
    const btConvexShape* shape = nullptr;
    btBroadphaseProxy* proxy = nullptr;  // none for a plane
    btVector3 boxHalf;  // a box's half sizes with its margin, as the box shape finds its support
    btVector3 extent;   // a box's half sizes along the world's axes at its turn
    // Its deepest point below the first plane in the plane's frame, before the places are added: it
    // holds while neither turns (epoch 0: not known).
    btVector3 reach;
    uint64_t reachEpoch = 0;
    // Its height alone, as the height-only test of a level plane finds it: the same under every
    // such plane, and it holds while the convex does not turn.
    btScalar reachHeight = 0;
    bool reachHeightKnown = false;
    // Whether it was inside each of the first planes, which holds while neither moves (epoch 0: not known).
    static constexpr size_t kKeptPlanes = 2;
    uint64_t touchEpoch[kKeptPlanes] = {0, 0};
    bool touching[kKeptPlanes] = {false, false};
    // Its half sizes or radius are small enough for the height-only test.
    bool sized = false;
    float radius = 0;  // a ball's: the margin its support adds
    bool box = false;
    bool plane = false;
    bool trigger = false;
};

struct PhysicsWorld::Inputs {
    // Deeper chains are made again every time.
    static constexpr size_t kLevels = 4;
    struct Level {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };
    Level levels[kLevels];  // the own transform's local fields first, then its parents' up to the root
    Collider::ShapeFields shape{};
    size_t depth = 0;
    // The synced volume is what these make and equals itself (a volume that is not a number never does).
    bool known = false;
};

std::shared_ptr<PhysicsWorld> PhysicsWorld::Current() { return Engine::Get().Physics(); }

std::shared_ptr<PhysicsWorld> PhysicsWorld::Existing() { return Engine::Get().ExistingPhysics(); }

namespace {
// Bullet's default pools hold 4096 manifolds and algorithms each, and this build of Bullet zeroes
// every allocation: some 5 M instructions per world. Pairs past a pool come from the heap instead.
btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
}
}  // namespace

PhysicsWorld::PhysicsWorld()
    : config_(std::make_unique<PhysicsCollisionConfiguration>(PoolSizes())),
      dispatcher_(std::make_unique<PhysicsDispatcher>(config_.get())),
      broadphase_(std::make_unique<PhysicsBroadphase>()),
      world_(std::make_unique<btCollisionWorld>(dispatcher_.get(), broadphase_.get(), config_.get())) {}

PhysicsWorld::~PhysicsWorld() = default;

// ---- membership ---------------------------------------------------------------------------

void PhysicsWorld::Add(Collider& c) {
    if (c.world_.lock()) return;
    c.ownTransform_ = c.transform();
    const Collider::Volume v = c.VolumeIn(*c.ownTransform_);
    if (v.kind == Collider::Volume::Kind::None) return;
    c.synced_ = v;
    c.syncedTrigger_ = c.isTrigger;
    if (!c.object_) {
        c.object_ = std::make_unique<btCollisionObject>();
        c.object_->setUserPointer(&c);
    }
    Insert(c);
    c.world_ = weak_from_this();
    c.slot_ = colliders_.size();
    colliders_.push_back(&c);
    probes_.emplace_back();
    inputs_.emplace_back();
    NoteProbe(c);
    gridDirty_ = true;
    if (c.synced_.kind == Collider::Volume::Kind::Plane) {
        planes_.push_back(&c);
        ++planeEpoch_;
    }
}

void PhysicsWorld::Insert(Collider& c) {
    auto shape = MakeShape(c.synced_);
    c.object_->setCollisionShape(shape.get());
    c.shape_ = std::move(shape);
    c.object_->setWorldTransform(Pose(c.synced_));
    if (c.synced_.kind == Collider::Volume::Kind::Plane) return;
    if (c.syncedTrigger_) world_->addCollisionObject(c.object_.get(), kTriggerGroup, kSolidGroup | kTriggerGroup);
    else world_->addCollisionObject(c.object_.get(), kSolidGroup, kTriggerGroup);
    // The box the world would give it at the next step, with the contact threshold round it.
    world_->updateSingleAabb(c.object_.get());
}

void PhysicsWorld::Detach(Collider& c) {
    if (c.synced_.kind == Collider::Volume::Kind::Plane) {
        std::erase(planes_, &c);
        ++planeEpoch_;
    } else {
        world_->removeCollisionObject(c.object_.get());
    }
    probes_[c.slot_] = probes_.back();
    probes_.pop_back();
    inputs_[c.slot_] = inputs_.back();
    inputs_.pop_back();
    Collider* last = colliders_.back();
    colliders_[c.slot_] = last;
    last->slot_ = c.slot_;
    colliders_.pop_back();
    c.world_.reset();
    gridDirty_ = true;
}

void PhysicsWorld::Remove(Collider& c) {
    if (c.world_.lock().get() != this) return;
    Detach(c);
    // Exits of this step still waiting for it go out now, while it surely exists.
    for (size_t i = 0; i < pendingExits_.size(); ++i) {
        PendingExit& e = pendingExits_[i];
        if (!e.done && (e.pair.a == &c || e.pair.b == &c)) Deliver(e);
    }
    for (const Overlap& o : EndOverlapsOf(c)) {
        PendingExit e{o};
        Deliver(e);
    }
}

void PhysicsWorld::Forget(Collider& c) {
    if (c.world_.lock().get() != this) return;
    Detach(c);
    for (PendingExit& e : pendingExits_)
        if (e.pair.a == &c || e.pair.b == &c) e.done = true;
    EndOverlapsOf(c);
}

std::vector<PhysicsWorld::Overlap> PhysicsWorld::EndOverlapsOf(const Collider& c) {
    if (!overlapsOfMade_) {
        overlapsOfMade_ = true;
        overlapsOf_.clear();
        for (size_t i = 0; i < overlaps_.size(); ++i) {
            if (overlaps_[i].gone) continue;
            overlapsOf_.emplace_back(overlaps_[i].a, static_cast<uint32_t>(i));
            overlapsOf_.emplace_back(overlaps_[i].b, static_cast<uint32_t>(i));
        }
        std::sort(overlapsOf_.begin(), overlapsOf_.end());
    }
    // By place, which is key order.
    std::vector<Overlap> ended;
    auto at = std::lower_bound(overlapsOf_.begin(), overlapsOf_.end(), std::pair<const Collider*, uint32_t>(&c, 0));
    for (; at != overlapsOf_.end() && at->first == &c; ++at) {
        Overlap& o = overlaps_[at->second];
        if (o.gone) continue;
        o.gone = true;
        ended.push_back(o);
    }
    return ended;
}

// ---- following the transforms -----------------------------------------------------------------

void PhysicsWorld::SyncTransforms() {
    // The colliders, their transforms and Bullet objects lie scattered over the heap, and each step
    // looks at all of them: they are asked for a few turns ahead, so their loads overlap. A few
    // colliders stay in the caches from one sync to the next, and asking ahead would only cost.
    constexpr size_t kAhead = 6;
    constexpr size_t kCached = 256;
    const size_t n = colliders_.size();
    const bool scattered = n > kCached;
    for (size_t i = 0; i < n; ++i) {
        if (scattered && i + 2 * kAhead < n) {
            const char* c = reinterpret_cast<const char*>(colliders_[i + 2 * kAhead]);
            for (size_t line = 0; line < sizeof(Collider); line += 64) __builtin_prefetch(c + line);
        }
        if (scattered && i + kAhead < n) {
            // The transform's pose and parent by their two ends (one line in a copy); the object's pose
            // and revision, which a move writes.
            const Collider& c = *colliders_[i + kAhead];
            __builtin_prefetch(&c.ownTransform_->localPosition);
            __builtin_prefetch(&c.ownTransform_->localScale + 1);
            __builtin_prefetch(c.object_.get(), 1);
            __builtin_prefetch(reinterpret_cast<const char*>(c.object_.get()) + 64, 1);
            __builtin_prefetch(PhysicsDispatcher::RevisionOf(*c.object_), 1);
            __builtin_prefetch(probes_[i + kAhead].proxy);
        }
        Collider& c = *colliders_[i];
        Inputs& in = inputs_[i];
        if (SameInputs(in, c) && c.isTrigger == c.syncedTrigger_) continue;
        Sync(c, in);
    }
}

void PhysicsWorld::Sync(Collider& c, Inputs& in) {
    // A root's world pose is its own, just noted: no walk through its transform.
    const Inputs::Level& own = in.levels[0];
    const Collider::Volume v =
        in.depth == 1 ? c.VolumeAt(own.position, own.rotation, own.scale) : c.VolumeIn(*c.ownTransform_);
    in.known = in.depth <= Inputs::kLevels && v == v;
    if (v == c.synced_ && c.isTrigger == c.syncedTrigger_) return;
    const bool reshape = v.extents != c.synced_.extents || c.isTrigger != c.syncedTrigger_;
    // Most moves leave the turn as it was, and with it the pose's basis and the box's extent.
    const bool turned = !SameBits(v.rotation, c.synced_.rotation);
    c.synced_ = v;
    c.syncedTrigger_ = c.isTrigger;
    if (!gridDirty_) grid_.Move(static_cast<uint32_t>(c.slot_), v);
    if (v.kind == Collider::Volume::Kind::Plane) {
        c.object_->setWorldTransform(Pose(v));
        ++planeEpoch_;
    } else if (reshape) {
        // A new shape or filter group: re-enter the broadphase, which finds its pairs again at once.
        world_->removeCollisionObject(c.object_.get());
        Insert(c);
    } else {
        // Only the pose changed: the rest of the probe holds.
        Probe& p = probes_[c.slot_];
        if (turned) {
            p.pose = Pose(v);
            if (p.box) p.extent = PhysicsBroadphase::BoxExtent(p.boxHalf, p.pose.getBasis());
            p.reachEpoch = 0;
            p.reachHeightKnown = false;
        } else {
            p.pose.setOrigin(ToBullet(v.center));
        }
        // Through the setter, which counts the object's revision: the dispatcher keeps still pairs by it.
        c.object_->setWorldTransform(p.pose);
        std::fill(std::begin(p.touchEpoch), std::end(p.touchEpoch), 0);
        Follow(c, p);
        return;
    }
    NoteProbe(c);
}

void PhysicsWorld::Follow(const Collider& c, const Probe& p) {
    // The box the world's own update would hand the broadphase (a static object's box is always taken).
    btVector3 lo, hi;
    if (p.box) {
        PhysicsBroadphase::WorldAabb(p.pose.getOrigin(), p.extent, lo, hi);
    } else {
        c.shape_->getAabb(p.pose, lo, hi);
        PhysicsBroadphase::Widen(lo, hi);
    }
    broadphase_->Move(p.proxy, lo, hi);
}

bool PhysicsWorld::SameInputs(Inputs& in, const Collider& c) {
    bool unchanged = in.known;
    size_t depth = 0;
    for (const Transform* t = c.ownTransform_; t; t = t->parent(), ++depth) {
        if (depth == Inputs::kLevels) {
            in.depth = depth + 1;
            return false;
        }
        Inputs::Level& l = in.levels[depth];
        if (unchanged && SameBits(l.position, t->localPosition) && SameBits(l.rotation, t->localRotation) &&
            SameBits(l.scale, t->localScale))
            continue;
        unchanged = false;
        l = {t->localPosition, t->localRotation, t->localScale};
    }
    unchanged = unchanged && depth == in.depth;
    in.depth = depth;
    const Collider::ShapeFields shape = c.Shape();
    if (SameBits(shape, in.shape)) return unchanged;
    in.shape = shape;
    return false;
}

void PhysicsWorld::NoteProbe(const Collider& c) {
    Probe& p = probes_[c.slot_];
    p.pose = c.object_->getWorldTransform();
    p.plane = c.synced_.kind == Collider::Volume::Kind::Plane;
    p.box = c.synced_.kind == Collider::Volume::Kind::Box;
    p.trigger = c.syncedTrigger_;
    p.reachEpoch = 0;
    p.reachHeightKnown = false;
    std::fill(std::begin(p.touchEpoch), std::end(p.touchEpoch), 0);
    p.shape = p.plane ? nullptr : static_cast<const btConvexShape*>(c.shape_.get());
    p.proxy = c.object_->getBroadphaseHandle();
    p.sized = false;
    if (c.synced_.kind == Collider::Volume::Kind::Sphere) {
        p.radius = p.shape->getMargin();
        p.sized = std::abs(p.radius) <= kBounded;
    }
    if (!p.box) return;
    const auto& box = static_cast<const btBoxShape&>(*c.shape_);
    p.boxHalf = box.getHalfExtentsWithoutMargin();
    p.boxHalf += btVector3(box.getMargin(), box.getMargin(), box.getMargin());
    p.extent = PhysicsBroadphase::BoxExtent(p.boxHalf, p.pose.getBasis());
    p.sized = Bounded(p.boxHalf);
}

// ---- the fixed step ---------------------------------------------------------------------------

template <class Found>
void PhysicsWorld::PlaneContacts(Found found) {
    for (size_t k = 0; k < planes_.size(); ++k) {
        Collider* plane = planes_[k];
        const btTransform& planePose = plane->object_->getWorldTransform();
        const btTransform planeInverse = planePose.inverse();
        const auto& planeShape = static_cast<const btStaticPlaneShape&>(*plane->shape_);
        const btVector3& normal = planeShape.getPlaneNormal();
        const bool level = Level(planePose.getBasis(), normal);
        // Under a level plane at a sane place, a convex at a sane place with a sane turn is inside it
        // by heights alone (see Below).
        const bool flat = level && Bounded(planeInverse.getOrigin());
        const bool zeroConstant = planeShape.getPlaneConstant() == 0;
        for (size_t i = 0; i < probes_.size(); ++i) {
            Probe& p = probes_[i];
            // Solids pair only with triggers; two planes never touch.
            if (p.plane) continue;
            if (!plane->syncedTrigger_ && !p.trigger) continue;
            // Neither moved since the answer was found: it holds.
            const bool kept = k < Probe::kKeptPlanes;
            if (kept && p.touchEpoch[k] == planeEpoch_) {
                if (p.touching[k]) found(plane, colliders_[i]);
                continue;
            }
            const bool inside = flat && p.sized && Bounded(p.pose.getOrigin()) && SaneTurn(p.pose.getBasis())
                                    ? Below(p, planeInverse, planeShape.getPlaneConstant(), zeroConstant)
                                    : Inside(p, k == 0, planePose, planeInverse, planeShape, level);
            if (kept) p.touching[k] = inside, p.touchEpoch[k] = planeEpoch_;
            if (inside) found(plane, colliders_[i]);
        }
    }
}

btVector3 PhysicsWorld::Deepest(const Probe& p, const btVector3& toward) {
    // A box's support as the box shape finds it, without a call into its object.
    if (p.box)
        return btVector3(btFsels(toward.x(), p.boxHalf.x(), -p.boxHalf.x()), btFsels(toward.y(), p.boxHalf.y(), -p.boxHalf.y()),
                         btFsels(toward.z(), p.boxHalf.z(), -p.boxHalf.z()));
    return p.shape->localGetSupportingVertex(toward);
}

bool PhysicsWorld::Inside(Probe& p, bool first, const btTransform& planePose, const btTransform& planeInverse,
                          const btStaticPlaneShape& planeShape, bool level) {
    const btVector3& normal = planeShape.getPlaneNormal();
    // As Bullet's convex-plane contact: the convex's deepest point below the plane, that is
    // (plane^-1 * convex)(deepest), the turned point plus the place. The turned point changes only
    // with a turn of either.
    btVector3 reach;
    if (first && p.reachEpoch == planeEpoch_) {
        reach = p.reach;
    } else if (level && Finite(p.pose.getBasis())) {
        // Under a level, unturned plane both turns above are the convex's own basis, and the
        // direction is its down row: the same numbers but for the signs of zeros, which
        // neither the support nor the depth's sign sees.
        const btMatrix3x3& turn = p.pose.getBasis();
        const btVector3 toward(-turn[1].x(), -turn[1].y(), -turn[1].z());
        reach = Deepest(p, toward).dot3(turn[0], turn[1], turn[2]);
        if (first) p.reach = reach, p.reachEpoch = planeEpoch_;
    } else {
        // Only the turn of the plane in the convex's frame is needed, the basis of
        // (convex pose)^-1 * plane pose.
        const btVector3 toward = (p.pose.getBasis().transpose() * planePose.getBasis()) * -normal;
        const btMatrix3x3 turn = planeInverse.getBasis() * p.pose.getBasis();
        reach = Deepest(p, toward).dot3(turn[0], turn[1], turn[2]);
        if (first) p.reach = reach, p.reachEpoch = planeEpoch_;
    }
    const btVector3 point = reach + planeInverse(p.pose.getOrigin());
    return normal.dot(point) - planeShape.getPlaneConstant() < 0;
}

bool PhysicsWorld::Below(Probe& p, const btTransform& planeInverse, btScalar constant, bool zeroConstant) {
    // Inside's arithmetic under a level plane: the plane's inverse turn is the identity and its normal
    // is up, so the depth is the deepest point's height, reach.y + (y + the inverse's y). The other
    // coordinates only enter multiplied by zero; they are finite here, so those products are zeros
    // whose signs the sums and the depth's sign do not see.
    const btMatrix3x3& turn = p.pose.getBasis();
    const btScalar height = p.pose.getOrigin().y() + planeInverse.getOrigin().y();
    btScalar reach;
    if (p.reachHeightKnown) {
        reach = p.reachHeight;
    } else {
        const btVector3& up = turn[1];
        if (!p.box && p.radius >= 0 && zeroConstant) {
            // A ball's deepest point lies its radius below its middle, up to the rounding of its
            // support's unit direction and of the sums (well under 1 % of the radius for a row of
            // length near 1): a height clear of that band decides without the support.
            const btScalar length2 = up.length2();
            if (length2 >= 0.98f && length2 <= 1.02f) {
                if (height > p.radius * 1.05f) return false;
                if (height < p.radius * 0.95f) return true;
            }
        }
        const btVector3 deepest = Deepest(p, btVector3(-up.x(), -up.y(), -up.z()));
        // The middle row of deepest.dot3(turn rows), in its order.
        reach = (up.x() * deepest.x() + up.y() * deepest.y()) + up.z() * deepest.z();
        p.reachHeight = reach;
        p.reachHeightKnown = true;
    }
    return (reach + height) - constant < 0;
}

void PhysicsWorld::IndexOverlaps() {
    size_t size = 16;
    while (size < overlaps_.size() * 2) size *= 2;
    keyTable_.assign(size, 0);
    stillFound_.assign(overlaps_.size(), 0);
    for (size_t i = 0; i < overlaps_.size(); ++i) {
        if (overlaps_[i].gone) continue;
        size_t at = HashOf(overlaps_[i].key) & (size - 1);
        while (keyTable_[at] != 0) at = (at + 1) & (size - 1);
        keyTable_[at] = static_cast<uint32_t>(i + 1);
    }
}

size_t PhysicsWorld::FindOverlap(const PairKey& key) const {
    const size_t mask = keyTable_.size() - 1;
    for (size_t at = HashOf(key) & mask; keyTable_[at] != 0; at = (at + 1) & mask)
        if (overlaps_[keyTable_[at] - 1].key == key) return keyTable_[at] - 1;
    return overlaps_.size();
}

void PhysicsWorld::Step() {
    // The syncing keeps every box up to date: the world's own pass over all of them is not needed.
    SyncTransforms();
    world_->computeOverlappingPairs();
    dispatcher_->dispatchAllCollisionPairs(broadphase_->getOverlappingPairCache(), world_->getDispatchInfo(),
                                           dispatcher_.get());

    // A found overlap either goes on from the last step, looked up by its key, or is new; only the
    // new ones are sorted before the two key-ordered lists are merged.
    IndexOverlaps();
    found_.clear();
    auto overlapping = [&](Collider* a, Collider* b) {
        if (!a->syncedTrigger_ && !b->syncedTrigger_) return;
        if (Leaving(*a) || Leaving(*b)) return;
        if (a->serial_ > b->serial_) std::swap(a, b);
        const PairKey key{a->serial_, b->serial_};
        const size_t old = FindOverlap(key);
        if (old < overlaps_.size()) stillFound_[old] = 1;
        else found_.push_back({key, a, b});
    };
    for (int i = 0; i < dispatcher_->getNumManifolds(); ++i) {
        const btPersistentManifold& m = *dispatcher_->getManifoldByIndexInternal(i);
        if (!Penetrating(m)) continue;
        overlapping(static_cast<Collider*>(m.getBody0()->getUserPointer()),
                    static_cast<Collider*>(m.getBody1()->getUserPointer()));
    }
    PlaneContacts(overlapping);
    const auto byKey = [](const Overlap& x, const Overlap& y) { return x.key < y.key; };
    std::sort(found_.begin(), found_.end(), byKey);
    found_.erase(std::unique(found_.begin(), found_.end(), [](const Overlap& x, const Overlap& y) { return x.key == y.key; }),
                 found_.end());

    // Both lists in key order: an overlap found again keeps what its sides were told; one no longer
    // found ends, except that a collider about to be destroyed makes no new contacts and keeps its old
    // ones quietly: the other party is told OnTriggerExit when it leaves play.
    pendingExits_.clear();
    next_.clear();
    current_.clear();  // place in next_, began this step
    size_t old = 0;
    auto skipGone = [&] {
        while (old < overlaps_.size() && overlaps_[old].gone) ++old;
    };
    auto takeOld = [&] {
        const Overlap& o = overlaps_[old];
        if (stillFound_[old]) {
            current_.emplace_back(next_.size(), false);
            next_.push_back(o);
        } else if (Leaving(*o.a) || Leaving(*o.b)) {
            next_.push_back(o);
        } else {
            pendingExits_.push_back({o});
        }
        ++old;
    };
    for (const Overlap& f : found_) {
        for (skipGone(); old < overlaps_.size() && overlaps_[old].key < f.key; skipGone()) takeOld();
        current_.emplace_back(next_.size(), true);
        next_.push_back(f);
    }
    for (skipGone(); old < overlaps_.size(); skipGone()) takeOld();
    overlaps_.swap(next_);
    overlapsOfMade_ = false;

    // Callbacks may disable colliders or deactivate objects: every event checks the state it needs.
    for (size_t i = 0; i < pendingExits_.size(); ++i)
        if (!pendingExits_[i].done) Deliver(pendingExits_[i]);
    for (const auto& [at, began] : current_) {
        auto tell = [&, at = at](int side, Event event) {
            Overlap& o = overlaps_[at];
            if (o.gone) return;
            Collider& self = side == 0 ? *o.a : *o.b;
            Collider& other = side == 0 ? *o.b : *o.a;
            if (event == Event::Enter) {
                if (!InPlay(*self.gameObject)) return;
                o.entered[side] = true;
            } else if (!o.entered[side]) {
                return;
            }
            Tell(*self.gameObject, event, other, &o);
        };
        if (began) {
            tell(0, Event::Enter);
            tell(1, Event::Enter);
        }
        tell(0, Event::Stay);
        tell(1, Event::Stay);
    }
    pendingExits_.clear();
}

void PhysicsWorld::Deliver(PendingExit& exit) {
    exit.done = true;
    const Overlap pair = exit.pair;
    if (pair.entered[0]) Tell(*pair.a->gameObject, Event::Exit, *pair.b, nullptr);
    if (pair.entered[1]) Tell(*pair.b->gameObject, Event::Exit, *pair.a, nullptr);
}

void PhysicsWorld::Tell(GameObject& obj, Event event, Collider& other, const Overlap* whileOverlapping) {
    // Like the engine the game was made for, disabled components hear trigger callbacks too.
    // Only a callback can take the object out of play or end the overlap, so that is checked before
    // each listener is told.
    if (!obj.mayHearTriggers()) return;
    const auto& components = obj.Components();
    for (size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (!(c->Type().callbacks & kCbTrigger) || c->IsDestroyPending()) continue;
        if (!InPlay(obj)) return;
        if (whileOverlapping && whileOverlapping->gone) return;
        switch (event) {
            case Event::Enter: c->OnTriggerEnter(other); break;
            case Event::Stay: c->OnTriggerStay(other); break;
            case Event::Exit: c->OnTriggerExit(other); break;
        }
    }
}

// ---- queries ----------------------------------------------------------------------------------

ColliderGrid& PhysicsWorld::Grid() {
    if (!gridDirty_) {
        grid_.Refill();
        return grid_;
    }
    gridDirty_ = false;
    grid_.Rebuild(colliders_.size(), [&](size_t i) -> const Collider::Volume& { return colliders_[i]->synced_; });
    return grid_;
}

void PhysicsWorld::MakePlaneTargets() {
    planeTargetsEpoch_ = planeEpoch_;
    planeTargets_.clear();
    for (const Collider* plane : planes_) planeTargets_.emplace_back(plane->synced_);
}

template <class Hit>
void PhysicsWorld::VisitHits(Vector3 origin, Vector3 unit, float maxDistance, Hit& hit) {
    Grid().VisitRay(origin, unit, maxDistance, [&](uint32_t i, const Collider::RayTarget& t) {
        float distance;
        Vector3 normal;
        if (t.RaycastFromOutside(origin, unit, maxDistance, distance, normal)) hit(*colliders_[i], distance, normal);
    });
    const std::vector<Collider::RayTarget>& planeTargets = PlaneTargets();
    for (size_t k = 0; k < planes_.size(); ++k) {
        float distance;
        Vector3 normal;
        if (planeTargets[k].RaycastFromOutside(origin, unit, maxDistance, distance, normal))
            hit(*planes_[k], distance, normal);
    }
}

// The volume's own tests come first: most candidates are missed, and their objects need no look.
void PhysicsWorld::NearestHit::Consider(Collider& c, float d, Vector3 n) {
    if (!InMask(c, layerMask)) return;
    if (collider && (d > distance || (d == distance && c.serial_ > collider->serial_))) return;
    collider = &c;
    distance = d;
    normal = n;
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, RaycastHit* hit) {
    Vector3 unit;
    if (!ValidRay(direction, maxDistance, unit)) return false;
    if (Physics::autoSyncTransforms) SyncTransforms();
    NearestHit nearest{layerMask};
    auto consider = [&](Collider& c, float distance, Vector3 normal) { nearest.Consider(c, distance, normal); };
    VisitHits(origin, unit, maxDistance, consider);
    if (!nearest.collider) return false;
    if (hit) *hit = MakeHit(*nearest.collider, origin, unit, nearest.distance, nearest.normal);
    return true;
}

unsigned PhysicsWorld::RaycastPair(const Vector3 (&origins)[2], Vector3 direction, float maxDistance, int layerMask,
                                   RaycastHit (&hits)[2]) {
    Vector3 unit;
    if (!ValidRay(direction, maxDistance, unit)) return 0;
    if (Physics::autoSyncTransforms) SyncTransforms();
    NearestHit nearest[2] = {{layerMask}, {layerMask}};
    auto test = [&](Collider& c, const Collider::RayTarget& t, unsigned rays) {
        float distance[2];
        Vector3 normal[2];
        const unsigned hit = t.RaycastPairFromOutside(origins, unit, maxDistance, rays, distance, normal);
        for (int k = 0; k < 2; ++k)
            if (hit >> k & 1u) nearest[k].Consider(c, distance[k], normal[k]);
    };
    const bool paired = Grid().VisitRayPair(origins, unit, maxDistance, [&](uint32_t i, const Collider::RayTarget& t, unsigned rays) {
        test(*colliders_[i], t, rays);
    });
    if (!paired)
        return (Raycast(origins[0], direction, maxDistance, layerMask, &hits[0]) ? 1u : 0u) |
               (Raycast(origins[1], direction, maxDistance, layerMask, &hits[1]) ? 2u : 0u);
    const std::vector<Collider::RayTarget>& planeTargets = PlaneTargets();
    // Feelers run level: a plane they do not come down onto is passed here, as its test would.
    for (size_t p = 0; p < planes_.size(); ++p)
        if (!(glm::dot(unit, planeTargets[p].up) >= 0)) test(*planes_[p], planeTargets[p], 3u);
    unsigned found = 0;
    for (int k = 0; k < 2; ++k) {
        if (!nearest[k].collider) continue;
        hits[k] = MakeHit(*nearest[k].collider, origins[k], unit, nearest[k].distance, nearest[k].normal);
        found |= 1u << k;
    }
    return found;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                                 int layerMask) {
    std::vector<RaycastHit> hits;
    Vector3 unit;
    if (!ValidRay(direction, maxDistance, unit)) return hits;
    if (Physics::autoSyncTransforms) SyncTransforms();
    auto consider = [&](Collider& c, float distance, Vector3 normal) {
        if (InMask(c, layerMask)) hits.push_back(MakeHit(c, origin, unit, distance, normal));
    };
    VisitHits(origin, unit, maxDistance, consider);
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& x, const RaycastHit& y) {
        if (x.distance != y.distance) return x.distance < y.distance;
        return x.collider->serial_ < y.collider->serial_;
    });
    return hits;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vector3 center, float radius, int layerMask) {
    std::vector<Collider*> found;
    if (!(radius >= 0)) return found;
    if (Physics::autoSyncTransforms) SyncTransforms();
    auto visit = [&](Collider& c, const Collider::Volume& v) {
        if (v.OverlapsSphere(center, radius) && InMask(c, layerMask)) found.push_back(&c);
    };
    Grid().VisitBox(center - Vector3(radius + kCullSlack), center + Vector3(radius + kCullSlack),
                    [&](uint32_t i, const Collider::RayTarget& t) { visit(*colliders_[i], t.volume); });
    for (Collider* plane : planes_) visit(*plane, plane->synced_);
    std::sort(found.begin(), found.end(), [](const Collider* x, const Collider* y) { return x->serial_ < y->serial_; });
    return found;
}
