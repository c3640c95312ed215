#include "platform/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/FieldCodecs.h"
#include "platform/Transform.h"

ZELVO_COMPONENT(SphereCollider);

Collider::Volume SphereCollider::VolumeIn(const Transform& t) const {
    const Vector3 scale = glm::abs(t.lossyScale());
    const Quaternion rotation = t.rotation();
    const float r = std::abs(radius) * std::max({scale.x, scale.y, scale.z});
    return {Volume::Kind::Sphere, t.position() + rotation * (center * t.lossyScale()), rotation, Vector3(r)};
}

void SphereCollider::Describe(Fields<SphereCollider>& f) {
    DescribeCollider(f);
    f.field("center", &SphereCollider::center).field("radius", &SphereCollider::radius);
}
