#pragma once
#include <string>
#include <vector>

#include "platform/FieldDecl.h"
#include "platform/Math.h"
#include "platform/SharedList.h"

class Transform;

struct Keyframe {
    float time = 0;
    Vector3 position{0, 0, 0};
    Vector3 rotation{0, 0, 0};  // local Euler degrees
    Vector3 scale{1, 1, 1};

    static void Describe(Fields<Keyframe>& f);
};

// The last Euler angles a sampler turned into a quaternion: clips mostly hold a rotation for a while.
struct RotationMemo {
    Vector3 euler{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    bool set = false;
    // Whether new angles are first looked up among those every sampler turned lately: worth it where
    // many copies start the same clips on the same frames (state changes), not for clips playing
    // since each copy was made.
    bool shared = false;
};

// Key frames of the local transform; only the channels switched on are written.
struct AnimationClip {
    // What sampling reads comes first, so a state's name and its clip's keys and switches share a line.
    // Copies of a clip read the same keys until one of them changes its own.
    SharedList<Keyframe> keys;
    bool loop = false;
    bool animatePosition = false;
    bool animateRotation = false;
    bool animateScale = false;
    std::string name;

    float length() const { return keys.empty() ? 0 : keys.back().time; }
    // Writes the clip's pose at time t (clamped, or wrapped when looping) onto the transform.
    void Sample(Transform& target, float t) const { Sample(target, t, memo_); }
    // The same with the caller's memo, which may serve several clips.
    void Sample(Transform& target, float t, RotationMemo& memo) const;

    static void Describe(Fields<AnimationClip>& f);

private:
    mutable RotationMemo memo_;
};
