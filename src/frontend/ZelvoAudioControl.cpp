/*
 * Restores two saved volumes on Awake, applies them to the music source and the global listener,
 * and flips them between 0 and 1 on a toggle message. The current values are static, so the
 * switches share one state, while the stored preferences keep it between runs. A toggle changes
 * the static, redraws the switch, applies the volume and then saves it.
 */
#include "frontend/ZelvoAudioControl.h"

#include "economy/PrefKeys.h"
#include "platform/AudioSource.h"
#include "platform/EngineStatics.h"
#include "platform/FieldCodecs.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Prefs.h"
#include "platform/Text.h"
#include "platform/Transform.h"

ZELVO_COMPONENT(ZelvoAudioControl);
ZELVO_RESET_STATICS(ZelvoAudioControl::currentSoundVolume, ZelvoAudioControl::currentMusicVolume);

void ZelvoAudioControl::Describe(Fields<ZelvoAudioControl>& f) {
    f.message("ToggleMusic", &ZelvoAudioControl::ToggleMusic).message("ToggleSound", &ZelvoAudioControl::ToggleSound);
}

namespace {
// Searched again on each call; null when no object has the tag or it has no audio source, and
// callers then skip the volume.
AudioSource* MusicSource() {
    GameObject* music = GameObject::FindWithTag("Music");
    return music ? music->GetComponent<AudioSource>() : nullptr;
}
}  // namespace

void ZelvoAudioControl::Awake() {
    if (AudioSource* music = MusicSource()) {
        // Without this the sound switch, which sets the listener volume, would silence the music
        // too.
        music->ignoreListenerVolume = true;
        // The static is passed as its own default, so it keeps its value when nothing is stored.
        currentMusicVolume = Prefs::GetFloat(PrefKeys::MusicVolume, currentMusicVolume);
        music->volume = currentMusicVolume;
    }
    currentSoundVolume = Prefs::GetFloat(PrefKeys::SoundVolume, currentSoundVolume);
    AudioListener::volume = currentSoundVolume;

    Transform* child = transform()->Find("Text");
    Text* label = child ? child->gameObject->GetComponent<Text>() : nullptr;
    if (!label) return;
    // The existing caption tells which switch this is; a caption with neither word is left alone.
    if (label->text.find("MUSIC") != std::string::npos) label->text = currentMusicVolume > 0 ? "MUSIC:ON" : "MUSIC:OFF";
    else if (label->text.find("SOUND") != std::string::npos)
        label->text = currentSoundVolume > 0 ? "SOUND:ON" : "SOUND:OFF";
}

void ZelvoAudioControl::ShowState(const char* label, bool on) {
    if (Image* graphic = GetComponent<Image>()) graphic->color.a = on ? 1.0f : 0.5f;
    Transform* child = transform()->Find("Text");
    if (!child) return;
    if (Text* text = child->gameObject->GetComponent<Text>()) text->text = label;
}

void ZelvoAudioControl::ToggleMusic() {
    // Only a full volume switches off, so a stored half volume comes back to full first.
    if (currentMusicVolume == 1.0f) {
        currentMusicVolume = 0;
        ShowState("MUSIC:OFF", false);
    } else {
        currentMusicVolume = 1.0f;
        ShowState("MUSIC:ON", true);
    }
    if (AudioSource* music = MusicSource()) music->volume = currentMusicVolume;
    Prefs::SetFloat(PrefKeys::MusicVolume, currentMusicVolume);
}

void ZelvoAudioControl::ToggleSound() {
    // Runs first because it writes a MUSIC caption on this object, which the ShowState calls below
    // overwrite.
    ToggleMusic();
    if (currentSoundVolume == 1.0f) {
        currentSoundVolume = 0;
        ShowState("SOUND:OFF", false);
    } else {
        currentSoundVolume = 1.0f;
        ShowState("SOUND:ON", true);
    }
    AudioListener::volume = currentSoundVolume;
    Prefs::SetFloat(PrefKeys::SoundVolume, currentSoundVolume);
}
