#pragma once

#include "platform/Component.h"
#include "platform/FieldDecl.h"

// The music switch and the sound switch: restore the stored volumes, label themselves and
// flip the volumes on click. The music object (tag "Music") gets the music volume directly;
// every other sound follows the listener volume, which is the sound volume.
class ZelvoAudioControl : public Component {
public:
    static inline float currentSoundVolume = 1.0f;
    static inline float currentMusicVolume = 1.0f;

    void Awake() override;

    void ToggleMusic();
    // Flips the music as well, as the sound switch always has.
    void ToggleSound();

    static void Describe(Fields<ZelvoAudioControl>& f);

private:
    // The switch's label and tint for a state.
    void ShowState(const char* label, bool on);
};
