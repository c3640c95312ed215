/*
 * Plays a clip with a randomised pitch. Start plays it at once, hooks it to the button, or does
 * both, and the two routes meet in PlaySound, which looks up its audio source afresh on each call.
 */
#include "frontend/ZelvoPlaySound.h"

#include "platform/Button.h"
#include "platform/FieldCodecs.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Time.h"

ZELVO_COMPONENT(ZelvoPlaySound);

void ZelvoPlaySound::Describe(Fields<ZelvoPlaySound>& f) {
    f.field("sound", &ZelvoPlaySound::sound).field("soundSourceTag", &ZelvoPlaySound::soundSourceTag)
     .field("playOnStart", &ZelvoPlaySound::playOnStart).field("playOnClick", &ZelvoPlaySound::playOnClick)
     .field("pitchRange", &ZelvoPlaySound::pitchRange)
     .message("PlayCurrentSound", &ZelvoPlaySound::PlayCurrentSound).message("PlaySound", &ZelvoPlaySound::PlaySound);
}

void ZelvoPlaySound::Start() {
    if (playOnStart) PlayCurrentSound();
    if (!playOnClick) return;
    Button* button = GetComponent<Button>();
    if (!button) return;
    button->AddListener([self = Ref<ZelvoPlaySound>(this)] {
        if (self) self->PlayCurrentSound();
    });
}

void ZelvoPlaySound::PlayCurrentSound() { PlaySound(sound); }

void ZelvoPlaySound::PlaySound(const AudioClip& clip) {
    AudioSource* source = nullptr;
    // An empty clip also takes the branch to the object's own source. A tag that finds nothing
    // ends in silence, with no fallback.
    if (!soundSourceTag.empty() && !clip.empty()) {
        GameObject* tagged = GameObject::FindWithTag(soundSourceTag);
        source = tagged ? tagged->GetComponent<AudioSource>() : nullptr;
    } else {
        source = GetComponent<AudioSource>();
    }
    if (!source) return;
    // The default range gives 0.9 to 1.1, so half speed gives 0.45 to 0.55; the value stays on the
    // source after the call.
    source->pitch = Random::Range(pitchRange.x, pitchRange.y) * Time::timeScale;
    source->PlayOneShot(clip, 1.0f);
}
