#pragma once
#include <string>
#include <vector>

#include "platform/Fields.h"
#include "platform/Math.h"

class Transform;

struct Keyframe {
    float time = 0;
    Vector3 position{0, 0, 0};
    Vector3 rotation{0, 0, 0};  // local Euler degrees
    Vector3 scale{1, 1, 1};

    static void Describe(Fields<Keyframe>& f) {
        f.field("time", &Keyframe::time).field("position", &Keyframe::position)
         .field("rotation", &Keyframe::rotation).field("scale", &Keyframe::scale);
    }
};

// Key frames of the local transform; only the channels switched on are written.
struct AnimationClip {
    std::string name;
    bool loop = false;
    bool animatePosition = false;
    bool animateRotation = false;
    bool animateScale = false;
    std::vector<Keyframe> keys;

    float length() const { return keys.empty() ? 0 : keys.back().time; }
    // Writes the clip's pose at time t (clamped, or wrapped when looping) onto the transform.
    void Sample(Transform& target, float t) const;

    static void Describe(Fields<AnimationClip>& f) {
        f.field("name", &AnimationClip::name).field("loop", &AnimationClip::loop)
         .field("animatePosition", &AnimationClip::animatePosition)
         .field("animateRotation", &AnimationClip::animateRotation)
         .field("animateScale", &AnimationClip::animateScale).field("keys", &AnimationClip::keys);
    }
};
