#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "EngineTestSupport.h"
#include "platform/AnimationClip.h"

namespace {
bool SameBits(Quaternion a, Quaternion b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The rotation a clip has to write at time t, worked out from its keys afresh.
Quaternion Expected(const AnimationClip& clip, float t) {
    if (clip.loop) t = std::fmod(t, clip.length());
    size_t i = 0;
    while (i + 1 < clip.keys.size() && clip.keys[i + 1].time < t) ++i;
    const Keyframe& a = clip.keys[i];
    const Keyframe& b = clip.keys[std::min(i + 1, clip.keys.size() - 1)];
    const float span = b.time - a.time;
    const float u = span > 0 ? Mathf::Clamp01((t - a.time) / span) : 1.0f;
    return EulerToQuaternion({Mathf::LerpAngle(a.rotation.x, b.rotation.x, u),
                              Mathf::LerpAngle(a.rotation.y, b.rotation.y, u),
                              Mathf::LerpAngle(a.rotation.z, b.rotation.z, u)});
}
}  // namespace

class AnimationClipTest : public EngineTest {};

TEST_F(AnimationClipTest, RotationFollowsTheKeysThroughHoldsTurnsAndEdits) {
    // Held at a tilt, turning through the wrap at 180 degrees, held with a key at -0, back to the tilt.
    AnimationClip clip;
    clip.loop = true;
    clip.animateRotation = true;
    clip.keys = {Keyframe{.time = 0, .rotation = {-4, 0, 0}}, Keyframe{.time = 0.2f, .rotation = {-4, 0, 0}},
                 Keyframe{.time = 0.5f, .rotation = {10, 170, -30}}, Keyframe{.time = 0.8f, .rotation = {-0.0f, -170, 0}},
                 Keyframe{.time = 1.0f, .rotation = {-0.0f, -170, 0}}, Keyframe{.time = 1.2f, .rotation = {-4, 0, 0}}};
    Transform* t = Make("Part")->transform();
    const float times[] = {0, 0.1f, 0.2f, 0.35f, 0.35f, 0.5f, 0.65f, 0.9f, 0.95f, 1.1f, 1.2f, 1.3f, 0.1f};
    for (float at : times) {
        clip.Sample(*t, at);
        EXPECT_TRUE(SameBits(t->localRotation, Expected(clip, at))) << "at " << at;
    }
    // Keys edited between samples: the pose follows the keys as they are now.
    clip.keys[0].rotation = clip.keys[1].rotation = {0, 90, 0};
    clip.Sample(*t, 0.1f);
    EXPECT_TRUE(SameBits(t->localRotation, Expected(clip, 0.1f)));
    EXPECT_NEAR(t->localEulerAngles().y, 90, 1e-3f);
    // A rotation written by someone else between samples is overwritten as before.
    t->localRotation = Quaternion(0, 1, 0, 0);
    clip.Sample(*t, 0.1f);
    EXPECT_TRUE(SameBits(t->localRotation, Expected(clip, 0.1f)));
}
