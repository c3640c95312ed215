#include "platform/Animator.h"

#include <algorithm>
#include <cstdint>

#include "platform/FieldCodecs.h"
#include "platform/Time.h"
#include "platform/Transform.h"

namespace {
// How far into a clip's keys the frame ahead asks.
constexpr std::size_t kMostBytes = 384;
}  // namespace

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
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == current_) {
            found_ = static_cast<std::uint16_t>(std::min<std::size_t>(i, UINT16_MAX));
            return &states[i];
        }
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
    const std::size_t keyBytes = state->clip.keys.size() * sizeof(Keyframe);
    lastKeyBytes_ = static_cast<std::uint16_t>(std::min(keyBytes, kMostBytes));
    // One memo for every state: a quaternion depends on its angles alone.
    state->clip.Sample(*transform(), time_, memo_);
}

namespace {
// Every line of the first bytes of a range, which need not start on a line.
void PrefetchRange(const void* p, std::size_t bytes) {
    const auto from = reinterpret_cast<std::uintptr_t>(p);
    for (std::uintptr_t at = from & ~std::uintptr_t(63); at < from + std::min(bytes, kMostBytes); at += 64)
        __builtin_prefetch(reinterpret_cast<const void*>(at));
}
}  // namespace

void Animator::Prefetch() const {
    // A state's name, its clip's keys and switches lie in its first 64 bytes; the search passes
    // the first state's name on its way to the one playing.
    if (states.empty()) return;
    PrefetchRange(states.data(), 64);
    if (found_ > 0 && found_ < states.size()) PrefetchRange(&states[found_], 64);
    PrefetchRange(lastKeys_, lastKeyBytes_);
}

ZELVO_COMPONENT(Animator);

void AnimatorState::Describe(Fields<AnimatorState>& f) {
    f.field("name", &AnimatorState::name).field("clip", &AnimatorState::clip);
}

void Animator::Describe(Fields<Animator>& f) {
    f.field("states", &Animator::states).field("defaultState", &Animator::defaultState)
     .field("speed", &Animator::speed);
}
