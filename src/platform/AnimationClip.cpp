#include "platform/AnimationClip.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/FieldCodecs.h"
#include "platform/Transform.h"

namespace {
// LerpAngle(r, r, u) is r to the bit when r is finite and not -0 and u is a number: the difference
// is +0, it wraps to +0, and r + (+0 * u) is r. Most turning keys turn about one axis only.
[[gnu::always_inline]] inline float AngleAt(float a, float b, float u) {
    if (SameBits(a, b) && std::isfinite(a) && !(a == 0 && std::signbit(a)) && !std::isnan(u)) return a;
    return Mathf::LerpAngle(a, b, u);
}

// The quaternions of angles sampled lately, for every shared memo: copies of a clip started on the
// same frame pass through the same angles frame after frame (cars setting off into a skid).
RotationMemo turns[64];

Quaternion TurnOf(const Vector3& euler) {
    std::uint32_t bits[3];
    std::memcpy(bits, &euler, sizeof bits);
    const std::uint32_t mixed = bits[0] * 0x9E3779B1u ^ bits[1] * 0x85EBCA77u ^ bits[2] * 0xC2B2AE3Du;
    RotationMemo& turn = turns[mixed >> 26];
    if (!turn.set || !SameBits(turn.euler, euler)) turn = {euler, EulerToQuaternion(euler), true};
    return turn.rotation;
}

// Writes only changed bits: a pose held still leaves the transform's line clean.
template <class V>
void Put(V& field, const V& value) {
    if (!SameBits(field, value)) field = value;
}
}  // namespace

void AnimationClip::Sample(Transform& target, float t, RotationMemo& memo) const {
    if (keys.empty()) return;
    const float len = length();
    if (loop && len > 0) t = Mathf::Fmod(t, len);
    if (t < 0) t = 0;
    size_t i = 0;
    while (i + 1 < keys.size() && keys[i + 1].time < t) ++i;
    const Keyframe& a = keys[i];
    const Keyframe& b = keys[std::min(i + 1, keys.size() - 1)];
    const float span = b.time - a.time;
    const float u = span > 0 ? Mathf::Clamp01((t - a.time) / span) : 1.0f;
    if (animatePosition) Put(target.localPosition, glm::mix(a.position, b.position, u));
    if (animateRotation) {
        const Vector3 euler(AngleAt(a.rotation.x, b.rotation.x, u), AngleAt(a.rotation.y, b.rotation.y, u),
                            AngleAt(a.rotation.z, b.rotation.z, u));
        // Compared bit for bit, so -0 and NaN angles get their own quaternion.
        if (!memo.set || !SameBits(euler, memo.euler)) {
            memo.euler = euler;
            memo.rotation = memo.shared ? TurnOf(euler) : EulerToQuaternion(euler);
            memo.set = true;
        }
        Put(target.localRotation, memo.rotation);
    }
    if (animateScale) Put(target.localScale, glm::mix(a.scale, b.scale, u));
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
