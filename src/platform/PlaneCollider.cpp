#include "platform/PlaneCollider.h"

#include "platform/FieldCodecs.h"
#include "platform/Transform.h"

ZELVO_COMPONENT(PlaneCollider);

Collider::Volume PlaneCollider::VolumeIn(const Transform& t) const {
    return {Volume::Kind::Plane, t.position(), t.rotation(), Vector3(0)};
}

void PlaneCollider::Describe(Fields<PlaneCollider>& f) {
    DescribeCollider(f);
}
