#pragma once
#include "platform/Collider.h"

// Endless ground: the plane through the object's position with the object's up as normal. Rays hit it
// exactly at any distance, where a huge box would lose precision.
class PlaneCollider : public Collider {
public:
    static void Describe(Fields<PlaneCollider>& f);

protected:
    Volume VolumeAt(Vector3 position, Quaternion rotation, Vector3 scale) const override;
};
