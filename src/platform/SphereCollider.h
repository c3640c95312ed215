#pragma once
#include "platform/Collider.h"

// A ball around `center` in the object's space; the radius grows with the largest axis of the lossy scale.
class SphereCollider : public Collider {
public:
    Vector3 center{0, 0, 0};
    float radius = 0.5f;

    static void Describe(Fields<SphereCollider>& f);

protected:
    Volume VolumeAt(Vector3 position, Quaternion rotation, Vector3 scale) const override;
    ShapeFields Shape() const override { return {center.x, center.y, center.z, radius, 0, 0}; }
};
