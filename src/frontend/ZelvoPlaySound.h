#pragma once
#include <string>

#include "platform/AudioSource.h"
#include "platform/Component.h"
#include "platform/FieldDecl.h"
#include "platform/Math.h"

// A sound effect played once, on start or on the button's click, on the audio source of the
// object tagged soundSourceTag (else its own), with a small random pitch that follows the
// time scale.
class ZelvoPlaySound : public Component {
public:
    AudioClip sound;
    std::string soundSourceTag = "Sound";
    bool playOnStart = true;
    bool playOnClick = false;
    // Range of the random pitch factor (min, max).
    Vector2 pitchRange{0.9f, 1.1f};

    void Start() override;

    void PlayCurrentSound();
    void PlaySound(const AudioClip& clip);

    static void Describe(Fields<ZelvoPlaySound>& f);
};
