#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/AnimationClip.h"
#include "platform/Component.h"

// Plays named clips on its own transform in scaled time.
class Animation : public Component {
public:
    std::vector<AnimationClip> clips;
    bool playAutomatically = false;

    // The first clip when no name is given; false when there is no such clip.
    bool Play(std::string_view clipName = {});
    void Stop();
    bool isPlaying() const { return playing_ >= 0; }
    bool IsPlaying(std::string_view clipName) const;
    // Poses the transform at time t of the clip without playing it.
    void Sample(std::string_view clipName, float t);

    void Start() override;
    void Update() override;

    static void Describe(Fields<Animation>& f);

private:
    int Find(std::string_view clipName) const;
    int playing_ = -1;
    float time_ = 0;
};
