#include "platform/Collider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/PhysicsWorld.h"
#include "platform/Transform.h"

namespace {
uint64_t NextSerial() {
    static uint64_t next = 0;
    return ++next;
}
constexpr Vector3 kUp{0, 1, 0};
}  // namespace

Collider::Collider() : serial_(NextSerial()) {}

Collider::Collider(const Collider& other) : Component(other), isTrigger(other.isTrigger), serial_(NextSerial()) {}

Collider::~Collider() {
    // Only when the world outlives the scene's own teardown: never leave it a dangling object.
    if (auto world = world_.lock()) world->Forget(*this);
}

Collider::Volume Collider::WorldVolume() const { return VolumeIn(*transform()); }

Collider::Volume Collider::VolumeIn(const Transform& t) const { return VolumeAt(t.position(), t.rotation(), t.lossyScale()); }

void Collider::OnEnable() { PhysicsWorld::Current()->Add(*this); }

void Collider::OnDisable() {
    if (auto world = world_.lock()) world->Remove(*this);
}

// ---- volumes ------------------------------------------------------------------------------

namespace {
bool HoldsLocal(const Vector3& extents, Vector3 o) {
    return std::abs(o.x) < extents.x && std::abs(o.y) < extents.y && std::abs(o.z) < extents.z;
}
}  // namespace

bool Collider::Volume::Contains(Vector3 point) const {
    switch (kind) {
        case Kind::None: return false;
        case Kind::Box: return HoldsLocal(extents, glm::inverse(rotation) * (point - center));
        case Kind::Sphere: {
            const Vector3 d = point - center;
            return glm::dot(d, d) < extents.x * extents.x;
        }
        case Kind::Plane: return glm::dot(point - center, rotation * kUp) < 0;
    }
    return false;
}

namespace {
// A box's slab test in its own frame: o the origin there, d the direction; axis the face entered.
bool BoxEnter(const Vector3& extents, Vector3 o, Vector3 d, float maxDistance, float& enterAt, int& enterAxis) {
    float enter = -INFINITY, leave = INFINITY;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) {
            if (std::abs(o[i]) > extents[i]) return false;
            continue;
        }
        float t1 = (-extents[i] - o[i]) / d[i];
        float t2 = (extents[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > enter) { enter = t1; axis = i; }
        leave = std::min(leave, t2);
        // Neither is ever NaN and the axes left only narrow them: a miss now stays one.
        if (enter > leave || leave < 0 || enter > maxDistance) return false;
    }
    // A ray starting inside enters behind its origin.
    if (axis < 0 || enter > leave || enter < 0 || enter > maxDistance) return false;
    enterAt = enter;
    enterAxis = axis;
    return true;
}

bool BoxInto(const Collider::Volume& v, Vector3 o, Vector3 d, float maxDistance, float& distance, Vector3& normal) {
    int axis;
    if (!BoxEnter(v.extents, o, d, maxDistance, distance, axis)) return false;
    Vector3 n(0);
    n[axis] = d[axis] > 0 ? -1.0f : 1.0f;
    normal = v.rotation * n;
    return true;
}

template <bool kFromOutside>
bool SphereEnter(const Vector3& center, float r, Vector3 origin, Vector3 unitDirection, float maxDistance, float& distance) {
    const Vector3 oc = origin - center;
    const float b = glm::dot(oc, unitDirection);
    const float along = glm::dot(oc, oc);
    if (kFromOutside && along < r * r) return false;
    const float c = along - r * r;
    if (c > 0 && b > 0) return false;
    const float disc = b * b - c;
    if (disc < 0) return false;
    const float t = -b - std::sqrt(disc);
    if (t < 0 || t > maxDistance) return false;
    distance = t;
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
            normal = r > 0 ? (origin + unitDirection * distance - v.center) / r : -unitDirection;
            return true;
        }
        case Kind::Plane: {
            // Holding the origin is lying above it (above < 0), a miss either way.
            const Vector3& n = up;
            const float above = glm::dot(origin - v.center, n);
            const float approach = glm::dot(unitDirection, n);
            if (above < 0 || approach >= 0) return false;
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

Collider::RayTarget::RayTarget(const Volume& v) : volume(v), toLocal(glm::inverse(v.rotation)) {
    if (v.kind == Volume::Kind::Plane) up = v.rotation * kUp;
}

void Collider::RayTarget::Follow(const Volume& v) {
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
    unsigned hit = 0;
    switch (volume.kind) {
        case Volume::Kind::Box: {
            const Vector3 d = toLocal * unitDirection;
            for (int k = 0; k < 2; ++k) {
                if (!(rays >> k & 1u)) continue;
                const Vector3 o = toLocal * (origins[k] - volume.center);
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
    for (int k = 0; k < 2; ++k)
        if (rays >> k & 1u && RaycastFromOutside(origins[k], unitDirection, maxDistance, distance[k], normal[k]))
            hit |= 1u << k;
    return hit;
}

unsigned Collider::RayFilter::Hits(const Vector3* origins, int count, Vector3 unitDirection, float maxDistance,
                                   unsigned rays) const {
    unsigned hit = 0;
    switch (kind) {
        case Volume::Kind::Box: {
            // The same products as the target's own tests, so a miss here is a miss there.
            const Vector3 d = toLocal * unitDirection;
            for (int k = 0; k < count; ++k) {
                if (!(rays >> k & 1u)) continue;
                const Vector3 o = toLocal * (origins[k] - center);
                float enter;
                int axis;
                if (!HoldsLocal(extents, o) && BoxEnter(extents, o, d, maxDistance, enter, axis)) hit |= 1u << k;
            }
            return hit;
        }
        case Volume::Kind::Sphere:
            for (int k = 0; k < count; ++k) {
                float t;
                if (rays >> k & 1u && SphereEnter<true>(center, extents.x, origins[k], unitDirection, maxDistance, t))
                    hit |= 1u << k;
            }
            return hit;
        default: return rays;
    }
}

bool Collider::Volume::OverlapsSphere(Vector3 sphereCenter, float radius) const {
    switch (kind) {
        case Kind::None: return false;
        case Kind::Box: {
            const Vector3 local = glm::inverse(rotation) * (sphereCenter - center);
            const Vector3 gap = local - glm::clamp(local, -extents, extents);
            return glm::dot(gap, gap) <= radius * radius;
        }
        case Kind::Sphere: {
            const Vector3 d = sphereCenter - center;
            const float reach = radius + extents.x;
            return glm::dot(d, d) <= reach * reach;
        }
        case Kind::Plane: return glm::dot(sphereCenter - center, rotation * kUp) <= radius;
    }
    return false;
}
