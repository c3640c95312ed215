/*
 * Runs button actions in two steps: the public action resets time and plays the click through
 * Begin, then Invoke schedules the matching Execute method after loadDelay seconds. Start can hook
 * LoadLevel to the button on the same object; the other actions are reached by message or direct
 * call.
 */
#include "frontend/ZelvoLoadLevel.h"

#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/FieldCodecs.h"
#include "platform/GameObject.h"
#include "platform/LinkOpener.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"

ZELVO_COMPONENT(ZelvoLoadLevel);

void ZelvoLoadLevel::Describe(Fields<ZelvoLoadLevel>& f) {
    f.field("loadDelay", &ZelvoLoadLevel::loadDelay).field("urlName", &ZelvoLoadLevel::urlName)
     .field("levelName", &ZelvoLoadLevel::levelName).field("soundLoad", &ZelvoLoadLevel::soundLoad)
     .field("soundSource", &ZelvoLoadLevel::soundSource).field("transition", &ZelvoLoadLevel::transition)
     .field("loadOnClick", &ZelvoLoadLevel::loadOnClick)
     .message("LoadLevel", &ZelvoLoadLevel::LoadLevel).message("RestartLevel", &ZelvoLoadLevel::RestartLevel)
     .message("LoadURL", &ZelvoLoadLevel::LoadURL).message("ShowTransition", &ZelvoLoadLevel::ShowTransition)
     .message("ExecuteLoadLevel", &ZelvoLoadLevel::ExecuteLoadLevel)
     .message("ExecuteRestartLevel", &ZelvoLoadLevel::ExecuteRestartLevel)
     .message("ExecuteLoadURL", &ZelvoLoadLevel::ExecuteLoadURL);
}

void ZelvoLoadLevel::Start() {
    if (!loadOnClick) return;
    Button* button = GetComponent<Button>();
    if (!button) return;
    // The listener holds a Ref and tests it, so a click after this component is gone does nothing.
    button->AddListener([self = Ref<ZelvoLoadLevel>(this)] {
        if (self) self->LoadLevel();
    });
}

void ZelvoLoadLevel::Begin() {
    // Set before the caller schedules its step, and even when there is no click sound to play.
    Time::timeScale = 1;
    if (!soundSource || soundLoad.empty()) return;
    if (AudioSource* source = soundSource->GetComponent<AudioSource>()) source->PlayOneShot(soundLoad);
}

void ZelvoLoadLevel::LoadLevel() {
    Begin();
    // One second ahead of the load: a loadDelay of 3 creates the transition at 2 s and loads at 3
    // s.
    if (transition) Invoke("ShowTransition", loadDelay - 1);
    Invoke("ExecuteLoadLevel", loadDelay);
}

void ZelvoLoadLevel::RestartLevel() {
    Begin();
    // Created at once, so it is present for the whole delay and not just the last second.
    if (transition) Instantiate(transition.Get());
    Invoke("ExecuteRestartLevel", loadDelay);
}

void ZelvoLoadLevel::LoadURL() {
    Begin();
    Invoke("ExecuteLoadURL", loadDelay);
}

void ZelvoLoadLevel::ShowTransition() {
    if (transition) Instantiate(transition.Get());
}

void ZelvoLoadLevel::ExecuteLoadLevel() { SceneManager::LoadScene(levelName); }

// The scene active when the step runs, not when the button was pressed.
void ZelvoLoadLevel::ExecuteRestartLevel() { SceneManager::LoadScene(SceneManager::GetActiveScene().name); }

void ZelvoLoadLevel::ExecuteLoadURL() { LinkOpener::Open(urlName); }
