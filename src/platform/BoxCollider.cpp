/*
 * Places the box in the world for the collider base.
 */
#include "platform/BoxCollider.h"

#include <cmath>

#include "platform/FieldCodecs.h"

ZELVO_COMPONENT(BoxCollider);

Collider::Volume BoxCollider::VolumeAt(Vector3 position, Quaternion rotation, Vector3 scale) const {
    // The centre is scaled before it is rotated. The abs keeps half extents positive under
    // mirroring: size 2 at scale -3 gives 3.
    return {Volume::Kind::Box, position + rotation * (center * scale), rotation, glm::abs(size * scale) * 0.5f};
}

void BoxCollider::Describe(Fields<BoxCollider>& f) {
    DescribeCollider(f);
    f.field("center", &BoxCollider::center).field("size", &BoxCollider::size);
}
