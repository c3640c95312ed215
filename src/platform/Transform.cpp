/*
 * Converts between local and world poses and edits the object tree. Only the local pose is stored;
 * world values are worked out on each call by walking up the parents, so their cost grows with
 * depth and no cached value can go stale. World setters turn their argument into the parent's
 * space and store the result locally. SetParent keeps the parent pointer and both child lists in
 * agreement.
 */
#include "platform/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/Engine.h"
#include "platform/GameObject.h"

Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vector3 p) {
    localPosition = parent_ ? parent_->InverseTransformPoint(p) : p;
}

Quaternion Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation : localRotation;
}

void Transform::SetRotation(Quaternion q) {
    // Takes the parent's turn out first: a world yaw of 120 under a parent yawed 90 is stored as
    // 30. Normalizing stops rounding errors from building up.
    localRotation = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : glm::normalize(q);
}

Vector3 Transform::lossyScale() const {
    // A product per axis that leaves rotation out, so it is not the full picture when a turned
    // child sits under an unevenly scaled parent.
    return parent_ ? parent_->lossyScale() * localScale : localScale;
}

void Transform::Translate(Vector3 v, Space space) {
    // A root's position and rotation are its local ones: every car moves so each frame.
    if (!parent_) {
        localPosition = localPosition + (space == Space::Self ? localRotation * v : v);
        return;
    }
    // Going through world space keeps the parent's scale from stretching v.
    SetPosition(position() + (space == Space::Self ? rotation() * v : v));
}

void Transform::Rotate(Vector3 e, Space space) {
    const Quaternion q = EulerToQuaternion(e);
    if (space == Space::Self) {
        localRotation = glm::normalize(localRotation * q);
    } else {
        SetRotation(q * rotation());
    }
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
    const Vector3 dir = worldPoint - position();
    // Too close to give a direction, so the rotation stays as it is.
    if (glm::length(dir) < 1e-6f) return;
    SetRotation(LookRotation(dir, worldUp));
}

Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 local = glm::translate(Matrix4x4(1.0f), localPosition) * glm::mat4_cast(localRotation) *
                      glm::scale(Matrix4x4(1.0f), localScale);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Vector3 Transform::TransformPoint(Vector3 p) const {
    const Vector3 local = localRotation * (localScale * p) + localPosition;
    return parent_ ? parent_->TransformPoint(local) : local;
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    // Undoes TransformPoint in reverse order, outermost parent first. With local x position 1 and
    // scale 2, x = 5 gives (5 - 1) / 2 = 2. An axis scaled to 0 gives 0 instead of a division by
    // zero.
    const Vector3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
    const Vector3 unrotated = glm::inverse(localRotation) * (inParent - localPosition);
    auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {safeDiv(unrotated.x, localScale.x), safeDiv(unrotated.y, localScale.y),
            safeDiv(unrotated.z, localScale.z)};
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    for (Transform* p = newParent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // The world pose must be read before parent_ changes, as it is computed through the old
    // parent.
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();
    if (parent_) {
        std::erase(parent_->children_, this);
        Scene::ShapeChanged(*parent_->gameObject);
    }
    parent_ = newParent;
    if (parent_) {
        parent_->children_.push_back(this);
        Scene::ShapeChanged(*parent_->gameObject);
    }
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // World scale 2 under a parent scaled 4 gives local scale 0.5.
        const Vector3 ps = parent_ ? parent_->lossyScale() : Vector3(1);
        auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
        localScale = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)};
    }
    Engine::Get().JoinRootScene(*gameObject);
    Engine::Get().RefreshActivity(*gameObject);
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Skips leading, trailing and doubled slashes; an empty path therefore returns this
        // transform itself.
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (Transform* c : current->children_)
            if (c->gameObject->name == part) { next = c; break; }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Transform*>(current);
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}
