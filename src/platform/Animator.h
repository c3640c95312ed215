#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AnimationClip.h"
#include "platform/Component.h"

struct AnimatorState {
    std::string name;
    AnimationClip clip;
    static void Describe(Fields<AnimatorState>& f);
};

// Plays one named state at a time; a state's clip loops when it says so.
class Animator : public Component {
public:
    float speed = 1;
    // The copies of a template share its states until one of them changes its own.
    SharedList<AnimatorState> states;

    void Play(std::string_view stateName);
    const std::string& currentState() const { return current_; }
    bool HasState(std::string_view stateName) const;

    void Start() override;
    void Update() override;
    // The state and the keys Update reads, which lie apart from the component. Kept out of the
    // optimiser's sight of its callers, which would drop a call that only prefetches.
    [[gnu::noipa]] void Prefetch() const;

    static void Describe(Fields<Animator>& f);

private:
    const AnimatorState* Current() const;
    // What a frame reads fits the four lines asked for ahead of each turn; the default state is
    // read once. The next three are only ever asked for ahead, never read, so stale ones are harmless:
    // where the search found the state last, and the keys sampled last frame (their first bytes).
    float time_ = 0;
    mutable std::uint16_t found_ = 0;
    std::uint16_t lastKeyBytes_ = 0;
    const Keyframe* lastKeys_ = nullptr;
    std::string current_;
    RotationMemo memo_;

public:
    std::string defaultState;
};
