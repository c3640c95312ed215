#pragma once
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/FieldDecl.h"

// Names a sound the client synthesizes ("engine", "coin", ...); empty means none.
using AudioClip = std::string;

// Headless plays nothing; the client mixes what these sources ask for.
class AudioSource : public Component {
public:
    AudioClip clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;
    // Music keeps its level when the listener volume changes.
    bool ignoreListenerVolume = false;

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    void PlayOneShot(const AudioClip& oneShot, float volumeScale = 1);
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }

    struct OneShot {
        AudioClip clip;
        float volume;
        float pitch;
    };
    // Sounds started since the mixer last looked; it takes them.
    std::vector<OneShot> TakeOneShots() { return std::move(oneShots_); }
    // Counts every Play, so the mixer restarts a source that was played again.
    int playCount() const { return playCount_; }

    void OnEnable() override;
    void OnDisable() override { playing_ = false; }

    static void Describe(Fields<AudioSource>& f);

private:
    bool playing_ = false;
    bool paused_ = false;
    int playCount_ = 0;
    std::vector<OneShot> oneShots_;
};

struct AudioListener {
    static inline float volume = 1;
    static inline bool pause = false;
};
