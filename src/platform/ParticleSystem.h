#pragma once
#include "platform/Component.h"
#include "platform/FieldDecl.h"
#include "platform/Math.h"

// A burst of particles; the game plays it, the client draws it.
class ParticleSystem : public Component {
public:
    Color startColor{1, 0.7f, 0.2f, 1};
    Color endColor{0.3f, 0.3f, 0.3f, 0};
    int burstCount = 24;
    float startSpeed = 6;
    float startSize = 0.35f;
    float lifetime = 0.8f;
    float gravity = -4;
    bool playOnAwake = true;
    bool loop = false;
    float rate = 0;  // particles per second while looping

    void Play();
    void Stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }
    // Counts every Play, so a drawer sees a replay of the same burst.
    int playCount() const { return playCount_; }
    float playTime() const { return playTime_; }

    void OnEnable() override;

    static void Describe(Fields<ParticleSystem>& f);

private:
    bool playing_ = false;
    int playCount_ = 0;
    float playTime_ = 0;
};
