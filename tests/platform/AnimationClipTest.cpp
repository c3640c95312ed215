#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "EngineTestSupport.h"
#include "platform/Animation.h"
#include "platform/AnimationClip.h"
#include "platform/Animator.h"

namespace {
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
    const float times[] = {0, 0.1f, 0.2f, 0.35f, 0.35f, 0.5f, 0.65f, 0.9f, 0.95f, 1.1f, 1.2f, 1.3f, 0.1f,
                           std::nanf(""), 1e30f, -1e30f, 0.1f};
    for (float at : times) {
        clip.Sample(*t, at);
        EXPECT_TRUE(SameBits(t->localRotation, Expected(clip, at))) << "at " << at;
    }
    // Keys edited between samples: the pose follows the keys as they are now.
    std::vector<Keyframe>& keys = clip.keys.Edit();
    keys[0].rotation = keys[1].rotation = {0, 90, 0};
    clip.Sample(*t, 0.1f);
    EXPECT_TRUE(SameBits(t->localRotation, Expected(clip, 0.1f)));
    EXPECT_NEAR(t->localEulerAngles().y, 90, 1e-3f);
    // A rotation written by someone else between samples is overwritten as before.
    t->localRotation = Quaternion(0, 1, 0, 0);
    clip.Sample(*t, 0.1f);
    EXPECT_TRUE(SameBits(t->localRotation, Expected(clip, 0.1f)));
}

TEST_F(AnimationClipTest, HeldKeysGiveTheBitsOfTurningKeys) {
    // Pairs of equal keys, each against the same pair sampled by the general path (a key that
    // differs in the last bit far away in the clip cannot change a held segment's bits).
    const float nan = std::nanf(""), inf = INFINITY;
    const Vector3 held[] = {{0, 0, 0}, {-4, 0, 0}, {-0.0f, 0, 0}, {0, -0.0f, -0.0f}, {1e-40f, 359.99f, -720},
                            {nan, 0, 0}, {0, inf, 0}, {-inf, 0, 0}, {180, -180, 540}};
    Transform* t = Make("Part")->transform();
    for (const Vector3& r : held) {
        AnimationClip clip;
        clip.animateRotation = true;
        // The pair held on every axis, then turning about one axis and about two.
        for (const Vector3& to : {r, Vector3(r.x - 4, r.y, r.z), Vector3(r.x, r.y + 30, r.z - 1)}) {
            clip.keys = {Keyframe{.time = 0, .rotation = r}, Keyframe{.time = 1, .rotation = to}};
            for (float at : {0.0f, 0.25f, 1.0f, 7.0f, -1.0f, nan}) {
                clip.Sample(*t, at);
                EXPECT_TRUE(SameBits(t->localRotation, Expected(clip, at)))
                    << r.x << "," << r.y << "," << r.z << " to " << to.x << "," << to.y << "," << to.z << " at " << at;
            }
        }
    }
}

TEST_F(AnimationClipTest, AnimatorSamplesTheNamedStateAsItsListChanges) {
    // Two clips with their own keys under one memo; the states are replaced, reordered and renamed
    // under a playing animator, which keeps sampling the first state of the name it plays.
    auto state = [](const std::string& name, Vector3 to) {
        AnimatorState s{name, {}};
        s.clip.loop = true;
        s.clip.animatePosition = s.clip.animateRotation = true;
        s.clip.keys = {Keyframe{.time = 0}, Keyframe{.time = 0.5f, .position = to * 0.01f, .rotation = to}};
        return s;
    };
    const Vector3 still(0, 0, 0), tilt(-4, 10, 0), roll(0, 0, 30);
    GameObject* body = Make("Body");
    auto* animator = body->AddComponent<Animator>();
    animator->states = {state("Move", still), state("Skid", tilt)};
    animator->defaultState = "Move";
    Step(1);
    Transform* t = body->transform();
    Transform* probe = Make("Probe")->transform();
    float time = Time::deltaTime;
    struct Case { const char* play; std::vector<std::pair<std::string, Vector3>> states; int sampled; };
    const Case cases[] = {
        {"Skid", {{"Move", still}, {"Skid", tilt}}, 1},
        {"Skid", {{"Skid", tilt}, {"Move", still}}, 0},
        {"Move", {{"Skid", tilt}, {"Move", still}}, 1},
        {"Move", {{"Move", roll}, {"Move", still}}, 0},
        {"Skid", {{"Skid", roll}, {"Skid", tilt}}, 0},
        {"Skid", {{"Other", tilt}, {"Move", still}}, -1},
        {"Move", {{"Move", still}, {"Skid", tilt}}, 0},
    };
    for (const Case& c : cases) {
        std::vector<AnimatorState> states;
        for (const auto& [name, to] : c.states) states.push_back(state(name, to));
        animator->states = states;
        if (animator->currentState() != c.play && animator->HasState(c.play)) time = 0;
        animator->Play(c.play);
        const Vector3 position = t->localPosition;
        const Quaternion rotation = t->localRotation;
        Step(1);
        time += Time::deltaTime;
        if (c.sampled < 0) {
            EXPECT_TRUE(SameBits(t->localRotation, rotation)) << c.play;
            EXPECT_EQ(std::memcmp(&t->localPosition, &position, sizeof position), 0) << c.play;
            continue;
        }
        states[c.sampled].clip.Sample(*probe, time);
        EXPECT_TRUE(SameBits(t->localRotation, probe->localRotation)) << c.play << " from state " << c.sampled;
        EXPECT_EQ(std::memcmp(&t->localPosition, &probe->localPosition, sizeof probe->localPosition), 0) << c.play;
        EXPECT_GT(time, 0);
    }
}

TEST_F(AnimationClipTest, CopiesShareTheirKeysUntilOneOfThemChangesItsOwn) {
    // A body bobbing up and down, with a shake clip beside it; two copies made before the first frame.
    GameObject* original = Make("Body");
    auto* animator = original->AddComponent<Animator>();
    AnimatorState move{"Move", {}};
    move.clip.loop = move.clip.animatePosition = true;
    move.clip.keys = {Keyframe{.time = 0}, Keyframe{.time = 0.5f, .position = {0, 0.1f, 0}}};
    animator->states = {move, AnimatorState{"Skid", {}}};
    animator->defaultState = "Move";
    auto* shake = original->AddComponent<Animation>();
    AnimationClip clip;
    clip.name = "Shake";
    clip.animatePosition = true;
    clip.keys = {Keyframe{.time = 0}, Keyframe{.time = 1, .position = {1, 0, 0}}};
    shake->clips = {clip};
    GameObject* a = Instantiate(original);
    GameObject* b = Instantiate(original);
    auto* animatorA = a->GetComponent<Animator>();
    auto* animatorB = b->GetComponent<Animator>();
    for (const Animator* copy : {animatorA, animatorB}) {
        EXPECT_TRUE(copy->states.SharesWith(animator->states));
        EXPECT_TRUE(copy->states[0].clip.keys.SharesWith(animator->states[0].clip.keys));
    }
    EXPECT_TRUE(a->GetComponent<Animation>()->clips[0].keys.SharesWith(shake->clips[0].keys));
    Step(10);
    auto height = [](const GameObject* g) { return g->transform()->localPosition.y; };
    ASSERT_GT(height(b), 0);

    // One copy's bob changed at run time: ten times as high; the other and the original go on as they were.
    animatorA->states.Edit()[0].clip.keys.Edit()[1].position = {0, 1, 0};
    EXPECT_FALSE(animatorA->states.SharesWith(animator->states));
    EXPECT_TRUE(animatorB->states.SharesWith(animator->states));
    Step(1);
    EXPECT_TRUE(SameBits(b->transform()->localPosition, original->transform()->localPosition));
    EXPECT_NEAR(height(a), 10 * height(b), 1e-5f);
    // The original changed after its copies were made: downwards; both copies keep their own.
    animator->states.Edit()[0].clip.keys.Edit()[1].position = {0, -1, 0};
    Step(1);
    EXPECT_NEAR(height(original), -height(a), 1e-5f);
    EXPECT_NEAR(height(a), 10 * height(b), 1e-5f);
    // A copy of the changed copy reads the changed copy's states.
    EXPECT_TRUE(Instantiate(a)->GetComponent<Animator>()->states.SharesWith(animatorA->states));

    // The shake's keys of one copy changed: the other copy's shake is the original's.
    a->GetComponent<Animation>()->clips[0].keys.Edit()[1].position = {-1, 0, 0};
    for (GameObject* g : {original, a, b}) g->GetComponent<Animation>()->Sample("Shake", 0.5f);
    EXPECT_FLOAT_EQ(original->transform()->localPosition.x, 0.5f);
    EXPECT_FLOAT_EQ(b->transform()->localPosition.x, 0.5f);
    EXPECT_FLOAT_EQ(a->transform()->localPosition.x, -0.5f);
}

TEST_F(AnimationClipTest, PartsSampledSideBySideEachGetTheirOwnAnglesBits) {
    // A spin through ever new angles beside skids that restart every 20 frames, two of them in
    // step and one a few frames behind: every sample has the bits of its own angles.
    AnimationClip spin, skid;
    spin.loop = spin.animateRotation = true;
    spin.keys = {Keyframe{.time = 0}, Keyframe{.time = 1, .rotation = {0, 360, 0}}};
    skid.animateRotation = true;
    skid.keys = {Keyframe{.time = 0}, Keyframe{.time = 0.2f, .rotation = {-4, 0, 0}}};
    struct Part {
        const AnimationClip* clip;
        int behind;
        Transform* t;
        RotationMemo memo{.shared = true};
        float time = 0;
    };
    std::vector<Part> parts;
    for (const auto& [clip, behind] : {std::pair{&spin, 0}, {&skid, 0}, {&skid, 0}, {&skid, 5}, {&spin, 3}})
        parts.push_back({clip, behind, Make("Part")->transform()});
    for (int frame = 0; frame < 300; ++frame)
        for (Part& p : parts) {
            if (frame < p.behind) continue;
            if (p.clip == &skid && (frame - p.behind) % 20 == 0) p.time = 0;
            p.time += 1.0f / 60;
            p.clip->Sample(*p.t, p.time, p.memo);
            ASSERT_TRUE(SameBits(p.t->localRotation, Expected(*p.clip, p.time))) << "frame " << frame << " at " << p.time;
        }
}
