#pragma once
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
    std::vector<AnimatorState> states;

    void Play(std::string_view stateName);
    const std::string& currentState() const { return current_; }
    bool HasState(std::string_view stateName) const;

    void Start() override;
    void Update() override;
    // The state and the keys Update reads, which lie apart from the component.
    void Prefetch() const;

    static void Describe(Fields<Animator>& f);

private:
    const AnimatorState* Current() const;
    // What a frame reads lies together at the front; the default state is read once.
    float time_ = 0;
    // Where the search found the state last: what the next frame's search is asked ahead for.
    mutable std::size_t found_ = 0;
    std::string current_;
    RotationMemo memo_;
    // The keys sampled last frame: only ever asked for ahead, never read, so a stale one is harmless.
    const Keyframe* lastKeys_ = nullptr;
    std::size_t lastKeyBytes_ = 0;

public:
    std::string defaultState;
};
