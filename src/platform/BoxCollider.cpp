#include "platform/BoxCollider.h"

#include <cmath>

#include "platform/FieldCodecs.h"
#include "platform/Transform.h"

ZELVO_COMPONENT(BoxCollider);

Collider::Volume BoxCollider::VolumeIn(const Transform& t) const {
    const Vector3 scale = t.lossyScale();
    const Quaternion rotation = t.rotation();
    return {Volume::Kind::Box, t.position() + rotation * (center * scale), rotation, glm::abs(size * scale) * 0.5f};
}

void BoxCollider::Describe(Fields<BoxCollider>& f) {
    DescribeCollider(f);
    f.field("center", &BoxCollider::center).field("size", &BoxCollider::size);
}
