#include "platform/Animator.h"

#include "platform/FieldCodecs.h"
#include "platform/Time.h"
#include "platform/Transform.h"

namespace {
// State names are a few letters, asked for by every car each frame: compared in place rather
// than through a library call.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}
}  // namespace

void Animator::Play(std::string_view stateName) {
    // Cars ask for their state every frame: what is already playing costs no search.
    if (SameName(current_, stateName)) return;
    if (!HasState(stateName)) return;
    current_ = std::string(stateName);
    time_ = 0;
}

bool Animator::HasState(std::string_view stateName) const {
    for (const auto& s : states)
        if (SameName(s.name, stateName)) return true;
    return false;
}

const AnimatorState* Animator::Current() const {
    for (const auto& s : states)
        if (SameName(s.name, current_)) return &s;
    return nullptr;
}

void Animator::Start() {
    if (current_.empty() && !defaultState.empty()) Play(defaultState);
}

void Animator::Update() {
    const AnimatorState* state = Current();
    if (!state) return;
    time_ += Time::deltaTime * speed;
    // One memo for every state: a quaternion depends on its angles alone.
    state->clip.Sample(*transform(), time_, memo_);
}

ZELVO_COMPONENT(Animator);

void AnimatorState::Describe(Fields<AnimatorState>& f) {
    f.field("name", &AnimatorState::name).field("clip", &AnimatorState::clip);
}

void Animator::Describe(Fields<Animator>& f) {
    f.field("states", &Animator::states).field("defaultState", &Animator::defaultState)
     .field("speed", &Animator::speed);
}
