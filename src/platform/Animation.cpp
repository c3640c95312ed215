/*
 * Keeps the index of one playing clip and a clock for it. Play picks the clip and restarts the
 * clock, and Update advances it and poses the transform; an index of -1 means idle. Stop leaves
 * the transform in its last pose.
 */
#include "platform/Animation.h"

#include "platform/FieldCodecs.h"
#include "platform/Time.h"
#include "platform/Transform.h"

int Animation::Find(std::string_view clipName) const {
    if (clipName.empty()) return clips.empty() ? -1 : 0;
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == clipName) return static_cast<int>(i);
    return -1;
}

bool Animation::Play(std::string_view clipName) {
    const int i = Find(clipName);
    if (i < 0) return false;
    playing_ = i;
    time_ = 0;
    // Posed at once, so the first frame of the clip need not wait for the next Update.
    clips[i].Sample(*transform(), 0);
    return true;
}

void Animation::Stop() { playing_ = -1; }

bool Animation::IsPlaying(std::string_view clipName) const {
    return playing_ >= 0 && clips[playing_].name == clipName;
}

void Animation::Sample(std::string_view clipName, float t) {
    const int i = Find(clipName);
    if (i >= 0) clips[i].Sample(*transform(), t);
}

void Animation::Start() {
    if (playAutomatically) Play();
}

void Animation::Update() {
    if (playing_ < 0) return;
    time_ += Time::deltaTime;
    const AnimationClip& clip = clips[playing_];
    clip.Sample(*transform(), time_);
    // Tested after sampling, so a clip that overshoots still ends on its last key: a 1 s clip
    // sampled at 1.03 clamps to the final pose, then goes idle.
    if (!clip.loop && time_ >= clip.length()) playing_ = -1;
}

ZELVO_COMPONENT(Animation);

void Animation::Describe(Fields<Animation>& f) {
    f.field("clips", &Animation::clips).field("playAutomatically", &Animation::playAutomatically);
}
