#pragma once
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Ref.h"

class AudioSource;
struct Mix_Chunk;
struct ObjectHandle;

// Plays what the scene's AudioSources ask for through SDL2_mixer: clip, volume, loop,
// pause, play once, the listener's volume and pause, music that ignores the listener
// volume. Pitch picks a resampled copy of the clip in steps of 0.1; a looping source
// restarts its loop when its pitch crosses a step. Without an audio device it stays silent.
class AudioMixer {
public:
    AudioMixer() = default;
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // False when no device could be opened; Update then does nothing.
    bool Open();
    void Close();
    bool isOpen() const { return open_; }
    // Brings the channels in line with the sources; once per frame after the tick.
    void Update();

private:
    struct Voice {
        Ref<AudioSource> source;
        int channel = -1;
        int playCount = 0;
        std::string clip;
        int pitchStep = 10;
        Mix_Chunk* chunk = nullptr;
    };
    Mix_Chunk* Chunk(const std::string& clip, int pitchStep);
    bool Owns(const Voice& v) const;
    void Halt(Voice& v);
    static int PitchStep(float pitch);
    static float VolumeOf(const AudioSource& s, float volume);

    bool open_ = false;
    std::unordered_map<std::string, std::vector<int16_t>> pcm_;
    std::map<std::pair<std::string, int>, std::pair<std::vector<int16_t>, Mix_Chunk*>> chunks_;
    std::unordered_map<const ObjectHandle*, Voice> voices_;
};
