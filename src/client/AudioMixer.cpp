/*
 * Mirrors the state of the scene's audio sources onto SDL_mixer channels. Open synthesizes the
 * named clips into pcm_; Chunk resamples a clip for a pitch step on first request and keeps the
 * result in chunks_. Update first halts voices whose source is gone or inactive, then starts
 * one-shots on free channels and brings the one tracked voice per source in line with its play
 * count, clip, pitch and volume.
 */
#include "client/AudioMixer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "client/SoundSynth.h"
#include "platform/AudioSource.h"
#include "platform/Engine.h"

namespace {
constexpr int kChannels = 48;
}

AudioMixer::~AudioMixer() { Close(); }

bool AudioMixer::Open() {
    if (open_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(SoundSynth::kRate, AUDIO_S16SYS, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kChannels);
    for (const std::string& name : SoundSynth::Names()) pcm_[name] = SoundSynth::Make(name);
    open_ = true;
    return true;
}

void AudioMixer::Close() {
    if (!open_) return;
    // Playback stops before the chunks are freed, and the chunks are freed while the mixer device
    // is still open.
    Mix_HaltChannel(-1);
    for (auto& [key, entry] : chunks_) Mix_FreeChunk(entry.second);
    chunks_.clear();
    voices_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
}

// Tenths of pitch, held to 1..30: 1.26 becomes 13, and zero or a negative pitch becomes 1, so the
// resampling ratio stays above zero.
int AudioMixer::PitchStep(float pitch) { return std::clamp(static_cast<int>(std::lround(pitch * 10)), 1, 30); }

float AudioMixer::VolumeOf(const AudioSource& s, float volume) {
    if (s.mute) return 0;
    const float listener = s.ignoreListenerVolume ? 1.0f : AudioListener::volume;
    return std::clamp(volume * listener, 0.0f, 1.0f);
}

Mix_Chunk* AudioMixer::Chunk(const std::string& clip, int pitchStep) {
    const auto key = std::make_pair(clip, pitchStep);
    if (auto it = chunks_.find(key); it != chunks_.end()) return it->second.second;
    const auto src = pcm_.find(clip);
    if (src == pcm_.end() || src->second.empty()) return nullptr;
    // The entry is filled in place because Mix_QuickLoad_RAW does not copy: the chunk points into
    // entry.first, and map nodes keep their address when other clips are added.
    auto& entry = chunks_[key];
    entry.first = SoundSynth::Resample(src->second, pitchStep / 10.0f);
    entry.second = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(entry.first.data()),
                                     static_cast<Uint32>(entry.first.size() * sizeof(int16_t)));
    return entry.second;
}

bool AudioMixer::Owns(const Voice& v) const {
    // A finished channel may since have been given to another sound, so the chunk has to match as
    // well as the index.
    return v.channel >= 0 && Mix_Playing(v.channel) && Mix_GetChunk(v.channel) == v.chunk;
}

void AudioMixer::Halt(Voice& v) {
    if (Owns(v)) Mix_HaltChannel(v.channel);
    v.channel = -1;
}

void AudioMixer::Update() {
    if (!open_) return;
    const bool listenerPaused = AudioListener::pause;
    for (auto& [handle, v] : voices_)
        if (!v.source || !v.source->isActiveAndEnabled()) Halt(v);
    std::erase_if(voices_, [](const auto& kv) { return !kv.second.source || kv.second.channel < 0; });

    for (AudioSource* s : FindObjectsOfType<AudioSource>()) {
        if (!s->enabled()) continue;
        for (const AudioSource::OneShot& shot : s->TakeOneShots()) {
            if (listenerPaused) continue;
            Mix_Chunk* c = Chunk(shot.clip, PitchStep(shot.pitch));
            if (!c) continue;
            const int ch = Mix_PlayChannel(-1, c, 0);
            if (ch >= 0) Mix_Volume(ch, static_cast<int>(VolumeOf(*s, shot.volume) * MIX_MAX_VOLUME));
        }
        const bool wanted = s->isPlaying() || s->isPaused();
        auto it = voices_.find(s->Handle().get());
        if (!wanted) {
            if (it != voices_.end()) Halt(it->second);
            continue;
        }
        if (it == voices_.end()) {
            if (s->clip.empty()) continue;
            // A play count one behind the source's makes the restart test below true, so a new
            // voice takes the same path as a replay.
            it = voices_.emplace(s->Handle().get(), Voice{s, -1, s->playCount() - 1, {}, 10, nullptr}).first;
        }
        Voice& v = it->second;
        const int step = PitchStep(s->pitch);
        // With a loop at step 10, pitch 1.04 changes nothing, while 1.06 gives step 11 and
        // restarts it. A sound that does not loop keeps the pitch it started with.
        const bool restart = v.playCount != s->playCount() || v.clip != s->clip || (s->loop && v.pitchStep != step);
        if (restart) {
            Halt(v);
            v.playCount = s->playCount();
            v.clip = s->clip;
            v.pitchStep = step;
            v.chunk = Chunk(s->clip, step);
            if (v.chunk) v.channel = Mix_PlayChannel(-1, v.chunk, s->loop ? -1 : 0);
        }
        // A sound that has played out keeps its channel index, so its voice stays and is not
        // started again. A voice left at -1 is erased by the next Update and tried anew.
        if (!Owns(v)) continue;
        Mix_Volume(v.channel, static_cast<int>(VolumeOf(*s, s->volume) * MIX_MAX_VOLUME));
        const bool paused = s->isPaused() || listenerPaused;
        if (paused && !Mix_Paused(v.channel)) Mix_Pause(v.channel);
        if (!paused && Mix_Paused(v.channel)) Mix_Resume(v.channel);
    }
}
