#include "platform/Animator.h"

#include <algorithm>

#include "platform/FieldCodecs.h"
#include "platform/Time.h"
#include "platform/Transform.h"

void Animator::Play(std::string_view stateName) {
    // Cars ask for their state every frame: what is already playing costs no search.
    if (current_ == stateName) return;
    if (!HasState(stateName)) return;
    current_ = std::string(stateName);
    time_ = 0;
}

bool Animator::HasState(std::string_view stateName) const {
    for (const auto& s : states)
        if (s.name == stateName) return true;
    return false;
}

const AnimatorState* Animator::Current() const {
    for (const auto& s : states)
        if (s.name == current_) return &s;
    return nullptr;
}

void Animator::Start() {
    if (current_.empty() && !defaultState.empty()) Play(defaultState);
}

void Animator::Update() {
    const AnimatorState* state = Current();
    if (!state) return;
    time_ += Time::deltaTime * speed;
    lastKeys_ = state->clip.keys.data();
    lastKeyBytes_ = state->clip.keys.size() * sizeof(Keyframe);
    state->clip.Sample(*transform(), time_);
}

void Animator::Prefetch() const {
    constexpr std::size_t kMostBytes = 256;
    const char* at = reinterpret_cast<const char*>(states.data());
    const std::size_t stateBytes = std::min(states.size() * sizeof(AnimatorState), kMostBytes);
    for (std::size_t b = 0; b < stateBytes; b += 64) __builtin_prefetch(at + b);
    const char* keys = reinterpret_cast<const char*>(lastKeys_);
    for (std::size_t b = 0; b < std::min(lastKeyBytes_, kMostBytes); b += 64) __builtin_prefetch(keys + b);
}

ZELVO_COMPONENT(Animator);

void AnimatorState::Describe(Fields<AnimatorState>& f) {
    f.field("name", &AnimatorState::name).field("clip", &AnimatorState::clip);
}

void Animator::Describe(Fields<Animator>& f) {
    f.field("states", &Animator::states).field("defaultState", &Animator::defaultState)
     .field("speed", &Animator::speed);
}
