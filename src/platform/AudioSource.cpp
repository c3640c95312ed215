/*
 * Records what should be heard instead of playing it: Play, Stop and Pause set flags, and
 * one-shots queue up until TakeOneShots collects them.
 */
#include "platform/AudioSource.h"

#include "platform/FieldCodecs.h"

void AudioSource::Play() {
    playing_ = true;
    paused_ = false;
    ++playCount_;
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
}

void AudioSource::Pause() {
    if (playing_) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

// Volume and pitch are fixed at the call: a source at 0.5 with a scale of 0.5 queues 0.25,
// whatever the source does later.
void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
    if (oneShot.empty()) return;
    // A drawer-less run would pile these up forever.
    if (oneShots_.size() < 64) oneShots_.push_back({oneShot, volume * volumeScale, pitch});
}

void AudioSource::OnEnable() {
    // Runs on each enabling, not just the first.
    if (playOnAwake && !clip.empty()) Play();
}

ZELVO_COMPONENT(AudioSource);

void AudioSource::Describe(Fields<AudioSource>& f) {
    f.field("clip", &AudioSource::clip).field("volume", &AudioSource::volume).field("pitch", &AudioSource::pitch)
     .field("loop", &AudioSource::loop).field("playOnAwake", &AudioSource::playOnAwake)
     .field("mute", &AudioSource::mute).field("ignoreListenerVolume", &AudioSource::ignoreListenerVolume);
}
