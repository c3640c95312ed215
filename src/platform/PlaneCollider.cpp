/*
 * Makes an endless plane's volume from position and rotation alone, so scaling the object changes
 * nothing here.
 */
#include "platform/PlaneCollider.h"

#include "platform/FieldCodecs.h"

ZELVO_COMPONENT(PlaneCollider);

Collider::Volume PlaneCollider::VolumeAt(Vector3 position, Quaternion rotation, Vector3) const {
    return {Volume::Kind::Plane, position, rotation, Vector3(0)};
}

void PlaneCollider::Describe(Fields<PlaneCollider>& f) {
    DescribeCollider(f);
}
