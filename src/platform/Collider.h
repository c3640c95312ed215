#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/Component.h"
#include "platform/FieldDecl.h"
#include "platform/Math.h"
#include "platform/RayTests.h"

class btCollisionObject;
class btCollisionShape;
class PhysicsWorld;

// Base of the volumes that take part in trigger contacts and ray casts. In play while enabled on an
// active object of a live scene; the world follows the transform.
class Collider : public Component {
public:
    bool isTrigger = false;

    // The space a collider fills, in world coordinates.
    struct Volume {
        enum class Kind { None, Box, Sphere, Plane };
        Kind kind = Kind::None;
        Vector3 center{0, 0, 0};
        Quaternion rotation{1, 0, 0, 0};
        Vector3 extents{0, 0, 0};  // box: half sizes; sphere: radius in every component; plane: unused
        bool operator==(const Volume&) const = default;

        // Strictly inside: a point on the surface is outside. A plane fills the half-space below it.
        bool Contains(Vector3 point) const;
        // Distance along the unit direction to where the ray enters the volume, when it does so within
        // maxDistance; the outward normal there.
        bool Raycast(Vector3 origin, Vector3 unitDirection, float maxDistance, float& distance, Vector3& normal) const;
        // Touching counts.
        bool OverlapsSphere(Vector3 sphereCenter, float radius) const;
    };
    // A volume as the queries keep it: what the many rays that test it would work out from its turn
    // alone worked out once, with the same bits Raycast and Contains work out each time.
    struct RayTarget {
        Volume volume;
        Quaternion toLocal{1, 0, 0, 0};  // a box's: the inverse of its turn
        Vector3 up{0, 1, 0};             // a plane's: its normal

        RayTarget() = default;
        explicit RayTarget(const Volume& v);
        // Becomes RayTarget(v), working out again only what depends on a turn that changed.
        void Follow(const Volume& v);
        // volume.Raycast, except that a volume holding the origin (Contains) is never hit.
        bool RaycastFromOutside(Vector3 origin, Vector3 unitDirection, float maxDistance, float& distance,
                                Vector3& normal) const;
        // RaycastFromOutside from each origin whose bit is set in rays, with what depends on the
        // direction alone worked out once: bit k of the answer set where the ray from origins[k] hit.
        unsigned RaycastPairFromOutside(const Vector3 (&origins)[2], Vector3 unitDirection, float maxDistance,
                                        unsigned rays, float (&distance)[2], Vector3 (&normal)[2]) const;
    };
    // What the ray tests of a box or ball read up to hit or miss, small enough to sit in the query
    // grid's cells: most candidates are missed, and a miss then needs no look at the whole target.
    struct RayFilter {
        Vector3 center{0, 0, 0};
        Vector3 extents{0, 0, 0};
        Quaternion toLocal{1, 0, 0, 0};
        Volume::Kind kind = Volume::Kind::None;

        RayFilter() = default;
        explicit RayFilter(const RayTarget& t)
            : center(t.volume.center), extents(t.volume.extents), toLocal(t.toLocal), kind(t.volume.kind) {}
        // Of the rays from origins[k] whose bit is set in rays, those RaycastFromOutside of its target
        // hits, as bits; a plane or no volume is never ruled out here. Inline: the query grid runs it
        // for every candidate in its cells.
        unsigned Hits(const Vector3* origins, int count, Vector3 unitDirection, float maxDistance, unsigned rays) const;
    };

    Collider();
    // A copy gets its own place in the world once it comes into play.
    Collider(const Collider& other);
    ~Collider() override;

    // From the transform and the collider's fields.
    Volume WorldVolume() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // From the collider's own transform, handed in, and its fields.
    Volume VolumeIn(const Transform& t) const;
    // From the transform's world position, rotation and lossy scale, and the collider's fields.
    virtual Volume VolumeAt(Vector3, Quaternion, Vector3) const { return {}; }
    // The fields VolumeAt reads, as numbers: with the same numbers and transforms it makes the same volume.
    using ShapeFields = std::array<float, 6>;
    virtual ShapeFields Shape() const { return {}; }

    template <class T>
    static void DescribeCollider(Fields<T>& f) {
        f.field("isTrigger", &T::isTrigger);
    }

private:
    friend class PhysicsWorld;
    // Creation order: the order of trigger callbacks and of equal hits.
    uint64_t serial_;
    std::weak_ptr<PhysicsWorld> world_;
    size_t slot_ = 0;
    // Its object's transform while in the world: syncing every collider each step goes straight to it.
    const Transform* ownTransform_ = nullptr;
    Volume synced_;
    bool syncedTrigger_ = false;
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> object_;
};

inline unsigned Collider::RayFilter::Hits(const Vector3* origins, int count, Vector3 unitDirection, float maxDistance,
                                          unsigned rays) const {
    unsigned hit = 0;
    switch (kind) {
        case Volume::Kind::Box: {
            // The same products as the target's own tests, so a miss here is a miss there. Most
            // candidates are a car's own box beside its feelers, missed on the first axis: the rest of
            // the turns of the origin and the direction is made only where that does not decide.
            const float dx = RayTests::TurnedX(toLocal, unitDirection);
            Vector3 d;
            bool turned = false;
            for (int k = 0; k < count; ++k) {
                if (!(rays >> k & 1u)) continue;
                const Vector3 rel = origins[k] - center;
                if (RayTests::MissedOnX(extents, RayTests::TurnedX(toLocal, rel), dx, maxDistance)) continue;
                if (!turned) d = toLocal * unitDirection, turned = true;
                const Vector3 o = toLocal * rel;
                float enter;
                int axis;
                if (!RayTests::HoldsLocal(extents, o) && RayTests::BoxEnter(extents, o, d, maxDistance, enter, axis))
                    hit |= 1u << k;
            }
            return hit;
        }
        case Volume::Kind::Sphere:
            for (int k = 0; k < count; ++k) {
                float t;
                if (rays >> k & 1u &&
                    RayTests::SphereEnter<true>(center, extents.x, origins[k], unitDirection, maxDistance, t))
                    hit |= 1u << k;
            }
            return hit;
        default: return rays;
    }
}
