#pragma once
#include <string>

#include "platform/AudioSource.h"
#include "platform/Component.h"
#include "platform/FieldDecl.h"
#include "platform/Ref.h"

// A button's way out: load a named scene, reload the current one or open an address, after a
// delay, with an optional click sound and transition effect.
class ZelvoLoadLevel : public Component {
public:
    float loadDelay = 1.0f;
    std::string urlName;
    std::string levelName;
    AudioClip soundLoad;
    // The object whose audio source plays soundLoad.
    Ref<GameObject> soundSource;
    // Template of the transition effect, created shortly before the load.
    Ref<GameObject> transition;
    // Hook LoadLevel to the click of the button on this object.
    bool loadOnClick = false;

    void Start() override;

    void LoadLevel();
    void RestartLevel();
    void LoadURL();
    void ShowTransition();
    void ExecuteLoadLevel();
    void ExecuteRestartLevel();
    void ExecuteLoadURL();

    static void Describe(Fields<ZelvoLoadLevel>& f);

private:
    // Undoes a pause and plays the click sound: the start of every way out.
    void Begin();
};
