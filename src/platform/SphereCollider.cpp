/*
 * Places a sphere's local centre and radius in the world for a given pose and scale.
 */
#include "platform/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/FieldCodecs.h"

ZELVO_COMPONENT(SphereCollider);

Collider::Volume SphereCollider::VolumeAt(Vector3 position, Quaternion rotation, Vector3 scale) const {
    const Vector3 size = glm::abs(scale);
    // Absolute values keep the radius positive under mirroring: radius 0.5 with scale (1, -3, 2)
    // gives 1.5.
    const float r = std::abs(radius) * std::max({size.x, size.y, size.z});
    return {Volume::Kind::Sphere, position + rotation * (center * scale), rotation, Vector3(r)};
}

void SphereCollider::Describe(Fields<SphereCollider>& f) {
    DescribeCollider(f);
    f.field("center", &SphereCollider::center).field("radius", &SphereCollider::radius);
}
