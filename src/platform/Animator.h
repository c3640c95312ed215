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
    // What a frame reads (from the speed to the memo) fits the component's first three lines.
    float speed = 1;

private:
    float time_ = 0;

public:
    // The copies of a template share its states until one of them changes its own.
    SharedList<AnimatorState> states;

    void Play(std::string_view stateName);
    const std::string& currentState() const { return current_; }
    bool HasState(std::string_view stateName) const;

    void Start() override;
    void Update() override;

    static void Describe(Fields<Animator>& f);

private:
    const AnimatorState* Current() const;
    std::string current_;
    RotationMemo memo_{.shared = true};

public:
    std::string defaultState;
};
