#pragma once
#include "platform/Collider.h"

// A box around `center` in the object's space; world size = size × lossy scale.
class BoxCollider : public Collider {
public:
    Vector3 center{0, 0, 0};
    Vector3 size{1, 1, 1};

    static void Describe(Fields<BoxCollider>& f);

protected:
    Volume VolumeAt(Vector3 position, Quaternion rotation, Vector3 scale) const override;
    ShapeFields Shape() const override { return {center.x, center.y, center.z, size.x, size.y, size.z}; }
};
