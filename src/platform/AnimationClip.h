#pragma once
#include <string>
#include <vector>

#include "platform/FieldDecl.h"
#include "platform/Math.h"

class Transform;

struct Keyframe {
    float time = 0;
    Vector3 position{0, 0, 0};
    Vector3 rotation{0, 0, 0};  // local Euler degrees
    Vector3 scale{1, 1, 1};

    static void Describe(Fields<Keyframe>& f);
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

    static void Describe(Fields<AnimationClip>& f);

private:
    // Clips mostly hold a rotation for a while: the last angles written and their quaternion.
    mutable Vector3 lastEuler_{0, 0, 0};
    mutable Quaternion lastRotation_{1, 0, 0, 0};
    mutable bool hasLast_ = false;
};
