/*
 * Works out the space a collider fills in the world and answers point, ray and sphere queries
 * against it. Enabling a collider adds it to the current physics world, and disabling or
 * destroying it goes through a weak pointer, so a world that is already gone is passed over. The
 * ray tests meet in RayInto: Volume::Raycast hands it an inverse turn and normal made for that
 * call, RayTarget the ones it keeps. A RayTarget's volume must therefore change through Follow, or
 * the kept values no longer belong to it.
 */
#include "platform/Collider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/PhysicsWorld.h"
#include "platform/Transform.h"

namespace {
// Counts up before returning, so the first serial is 1.
uint64_t NextSerial() {
    static uint64_t next = 0;
    return ++next;
}
constexpr Vector3 kUp{0, 1, 0};
}  // namespace

Collider::Collider() : serial_(NextSerial()) {}

// Only the base and isTrigger are copied. The world pointer, slot and Bullet objects keep their
// empty defaults, so the copy shares none of them with the original.
Collider::Collider(const Collider& other) : Component(other), isTrigger(other.isTrigger), serial_(NextSerial()) {}

Collider::~Collider() {
    // Only when the world outlives the scene's own teardown: never leave it a dangling object.
    if (auto world = world_.lock()) world->Forget(*this);
}

Collider::Volume Collider::WorldVolume() const { return VolumeIn(*transform()); }

// VolumeAt is virtual and gives a volume of kind None here in the base, which every query answers
// with a miss.
Collider::Volume Collider::VolumeIn(const Transform& t) const { return VolumeAt(t.position(), t.rotation(), t.lossyScale()); }

void Collider::OnEnable() { PhysicsWorld::Current()->Add(*this); }

void Collider::OnDisable() {
    if (auto world = world_.lock()) world->Remove(*this);
}

// ---- volumes ------------------------------------------------------------------------------

namespace {
using RayTests::BoxEnter;
using RayTests::HoldsLocal;
using RayTests::SphereEnter;
}  // namespace

bool Collider::Volume::Contains(Vector3 point) const {
    switch (kind) {
        case Kind::None: return false;
        case Kind::Box: return HoldsLocal(extents, glm::inverse(rotation) * (point - center));
        case Kind::Sphere: {
            const Vector3 d = point - center;
            // Squares are compared to save the root; being strict, a ball of radius zero holds no
            // point.
            return glm::dot(d, d) < extents.x * extents.x;
        }
        case Kind::Plane: return glm::dot(point - center, rotation * kUp) < 0;
    }
    return false;
}

namespace {
// Takes o and d already in the box's own frame. The normal faces against the ray on the axis it
// entered by: d.x = 0.8 on axis 0 gives (-1, 0, 0), which is then turned into the world. The
// distance needs no such step, as a turn keeps lengths.
bool BoxInto(const Collider::Volume& v, Vector3 o, Vector3 d, float maxDistance, float& distance, Vector3& normal) {
    int axis;
    if (!BoxEnter(v.extents, o, d, maxDistance, distance, axis)) return false;
    Vector3 n(0);
    n[axis] = d[axis] > 0 ? -1.0f : 1.0f;
    normal = v.rotation * n;
    return true;
}

// The ray tests of a volume, toLocal being the inverse of a box's turn and up a plane's normal. From outside, a volume holding
// the origin gives no hit: Contains' test made from the same numbers.
template <bool kFromOutside>
bool RayInto(const Collider::Volume& v, const Quaternion& toLocal, const Vector3& up, Vector3 origin,
             Vector3 unitDirection, float maxDistance, float& distance, Vector3& normal) {
    using Kind = Collider::Volume::Kind;
    const Vector3& extents = v.extents;
    switch (v.kind) {
        case Kind::None: return false;
        case Kind::Box: {
            const Vector3 o = toLocal * (origin - v.center);
            if (kFromOutside && HoldsLocal(extents, o)) return false;
            return BoxInto(v, o, toLocal * unitDirection, maxDistance, distance, normal);
        }
        case Kind::Sphere: {
            const float r = extents.x;
            if (!SphereEnter<kFromOutside>(v.center, r, origin, unitDirection, maxDistance, distance)) return false;
            // Dividing by the radius makes the normal unit length; without a positive radius it
            // points back along the ray instead.
            normal = r > 0 ? (origin + unitDirection * distance - v.center) / r : -unitDirection;
            return true;
        }
        case Kind::Plane: {
            // Holding the origin is lying above it (above < 0), a miss either way.
            const Vector3& n = up;
            const float above = glm::dot(origin - v.center, n);
            const float approach = glm::dot(unitDirection, n);
            // Rays parallel to the plane or leaving it stop here, which also keeps the division
            // below from meeting zero.
            if (above < 0 || approach >= 0) return false;
            // Height over closing speed: 3 above with approach -0.5 gives t = 6.
            const float t = above / -approach;
            if (t > maxDistance) return false;
            distance = t;
            normal = n;
            return true;
        }
    }
    return false;
}
}  // namespace

bool Collider::Volume::Raycast(Vector3 origin, Vector3 unitDirection, float maxDistance, float& distance,
                               Vector3& normal) const {
    // Only a box turns the ray into its own frame, only a plane needs its normal.
    const Quaternion toLocal = kind == Kind::Box ? glm::inverse(rotation) : Quaternion(1, 0, 0, 0);
    const Vector3 up = kind == Kind::Plane ? rotation * kUp : kUp;
    return RayInto<false>(*this, toLocal, up, origin, unitDirection, maxDistance, distance, normal);
}

// The inverse is made for every kind, not just boxes: Follow renews it only when the turn changes,
// so a volume that becomes a box with the same turn relies on it.
Collider::RayTarget::RayTarget(const Volume& v) : volume(v), toLocal(glm::inverse(v.rotation)) {
    if (v.kind == Volume::Kind::Plane) up = v.rotation * kUp;
}

void Collider::RayTarget::Follow(const Volume& v) {
    // Must be compared before volume is overwritten.
    const bool turned = !SameBits(v.rotation, volume.rotation);
    volume = v;
    if (turned) toLocal = glm::inverse(v.rotation);
    up = v.kind == Volume::Kind::Plane ? v.rotation * kUp : kUp;
}

bool Collider::RayTarget::RaycastFromOutside(Vector3 origin, Vector3 unitDirection, float maxDistance, float& distance,
                                             Vector3& normal) const {
    return RayInto<true>(volume, toLocal, up, origin, unitDirection, maxDistance, distance, normal);
}

unsigned Collider::RayTarget::RaycastPairFromOutside(const Vector3 (&origins)[2], Vector3 unitDirection,
                                                     float maxDistance, unsigned rays, float (&distance)[2],
                                                     Vector3 (&normal)[2]) const {
    // distance[k] and normal[k] count only where bit k of the result is set.
    unsigned hit = 0;
    switch (volume.kind) {
        case Volume::Kind::Box: {
            // As RayFilter::Hits: most rays are ruled out by the x axis before the rest of the turn.
            const float dx = RayTests::TurnedX(toLocal, unitDirection);
            Vector3 d;
            bool turned = false;
            for (int k = 0; k < 2; ++k) {
                if (!(rays >> k & 1u)) continue;
                const Vector3 rel = origins[k] - volume.center;
                if (RayTests::MissedOnX(volume.extents, RayTests::TurnedX(toLocal, rel), dx, maxDistance)) continue;
                // The direction is turned for the first ray that gets this far and reused for the
                // second.
                if (!turned) d = toLocal * unitDirection, turned = true;
                const Vector3 o = toLocal * rel;
                if (!HoldsLocal(volume.extents, o) && BoxInto(volume, o, d, maxDistance, distance[k], normal[k]))
                    hit |= 1u << k;
            }
            return hit;
        }
        // A ray that does not come down onto a plane misses it from anywhere.
        case Volume::Kind::Plane:
            if (glm::dot(unitDirection, up) >= 0) return 0;
            break;
        default: break;
    }
    // Spheres, and planes the rays come down onto, are tested one ray at a time.
    for (int k = 0; k < 2; ++k)
        if (rays >> k & 1u && RaycastFromOutside(origins[k], unitDirection, maxDistance, distance[k], normal[k]))
            hit |= 1u << k;
    return hit;
}

bool Collider::Volume::OverlapsSphere(Vector3 sphereCenter, float radius) const {
    switch (kind) {
        case Kind::None: return false;
        case Kind::Box: {
            const Vector3 local = glm::inverse(rotation) * (sphereCenter - center);
            // The vector from the box's nearest point to the sphere's middle, zero when the middle
            // is inside. With half sizes of 1, local (3, 0.5, 0) clamps to (1, 0.5, 0), leaving
            // (2, 0, 0), so a radius of 2 just touches.
            const Vector3 gap = local - glm::clamp(local, -extents, extents);
            return glm::dot(gap, gap) <= radius * radius;
        }
        case Kind::Sphere: {
            const Vector3 d = sphereCenter - center;
            const float reach = radius + extents.x;
            return glm::dot(d, d) <= reach * reach;
        }
        // A middle below the plane has a negative height, so it overlaps even at radius zero.
        case Kind::Plane: return glm::dot(sphereCenter - center, rotation * kUp) <= radius;
    }
    return false;
}
