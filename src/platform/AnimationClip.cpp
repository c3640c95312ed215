#include "platform/AnimationClip.h"

#include <cmath>
#include <cstring>

#include "platform/FieldCodecs.h"
#include "platform/Transform.h"

void AnimationClip::Sample(Transform& target, float t) const {
    if (keys.empty()) return;
    const float len = length();
    if (loop && len > 0) t = std::fmod(t, len);
    if (t < 0) t = 0;
    size_t i = 0;
    while (i + 1 < keys.size() && keys[i + 1].time < t) ++i;
    const Keyframe& a = keys[i];
    const Keyframe& b = keys[std::min(i + 1, keys.size() - 1)];
    const float span = b.time - a.time;
    const float u = span > 0 ? Mathf::Clamp01((t - a.time) / span) : 1.0f;
    if (animatePosition) target.localPosition = glm::mix(a.position, b.position, u);
    if (animateRotation) {
        const Vector3 euler(Mathf::LerpAngle(a.rotation.x, b.rotation.x, u),
                            Mathf::LerpAngle(a.rotation.y, b.rotation.y, u),
                            Mathf::LerpAngle(a.rotation.z, b.rotation.z, u));
        // Compared bit for bit, so -0 and NaN angles get their own quaternion.
        if (!hasLast_ || std::memcmp(&euler, &lastEuler_, sizeof euler) != 0) {
            lastEuler_ = euler;
            lastRotation_ = EulerToQuaternion(euler);
            hasLast_ = true;
        }
        target.localRotation = lastRotation_;
    }
    if (animateScale) target.localScale = glm::mix(a.scale, b.scale, u);
}

void Keyframe::Describe(Fields<Keyframe>& f) {
    f.field("time", &Keyframe::time).field("position", &Keyframe::position)
     .field("rotation", &Keyframe::rotation).field("scale", &Keyframe::scale);
}

void AnimationClip::Describe(Fields<AnimationClip>& f) {
    f.field("name", &AnimationClip::name).field("loop", &AnimationClip::loop)
     .field("animatePosition", &AnimationClip::animatePosition)
     .field("animateRotation", &AnimationClip::animateRotation)
     .field("animateScale", &AnimationClip::animateScale).field("keys", &AnimationClip::keys);
}
