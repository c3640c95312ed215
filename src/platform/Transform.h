#pragma once
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

enum class Space { Self, World };

// Every scene object has exactly one; it is its first component.
class Transform : public Component {
public:
    Vector3 localPosition{0, 0, 0};
    Quaternion localRotation{1, 0, 0, 0};
    Vector3 localScale{1, 1, 1};

    Vector3 position() const;
    void SetPosition(Vector3 p);
    Quaternion rotation() const;
    void SetRotation(Quaternion q);
    Vector3 eulerAngles() const { return QuaternionToEuler(rotation()); }
    void SetEulerAngles(Vector3 e) { SetRotation(EulerToQuaternion(e)); }
    Vector3 localEulerAngles() const { return QuaternionToEuler(localRotation); }
    void SetLocalEulerAngles(Vector3 e) { localRotation = EulerToQuaternion(e); }
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
    Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
    Vector3 up() const { return rotation() * Vector3(0, 1, 0); }

    // Moves in the object's own axes unless told otherwise.
    void Translate(Vector3 v, Space space = Space::Self);
    void Rotate(Vector3 eulerDegrees, Space space = Space::Self);
    // Turns forward toward the point, keeping world up.
    void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3(0, 1, 0));
    void LookAt(const Transform& target) { LookAt(target.position()); }

    Matrix4x4 localToWorldMatrix() const;
    Vector3 TransformPoint(Vector3 p) const;
    Vector3 InverseTransformPoint(Vector3 p) const;
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }

    Transform* parent() const { return parent_; }
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_[i]; }
    // Kept with the object's memory, so a copied tree's lists sit in its block.
    using ChildList = std::vector<Transform*, ObjectMemory::Allocator<Transform*>>;
    const ChildList& children() const { return children_; }
    // Slash path of child names below this transform ("Base/TextScore"); inactive children count.
    Transform* Find(std::string_view path) const;
    Transform* root() const;

private:
    friend class Engine;
    friend class Scene;
    friend class TemplatePlan;
    Transform* parent_ = nullptr;
    ChildList children_;
};
