#include "app/AutopilotFrontEnd.h"

#include <cmath>

#include "app/Autopilot.h"
#include "economy/PrefKeys.h"
#include "frontend/SignInPage.h"
#include "platform/AppFocus.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Prefs.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/Toast.h"

namespace {
bool Active(const Ref<GameObject>& page) { return page && page->activeInHierarchy(); }

// Hundredths: enough to read, and stable across replays.
double Hundredths(double seconds) { return std::round(seconds * 100.0) / 100.0; }
}  // namespace

AutopilotFrontEnd::AutopilotFrontEnd(Autopilot& pilot, RunReport& report, double awaySeconds)
    : pilot_(pilot), report_(report), awaySeconds_(awaySeconds), toastsSeen_(Toast::shownCount) {
    NoteScene();
}

void AutopilotFrontEnd::NoteScene() {
    if (sceneMarker_) return;
    // A music object that a kept one replaces is on its way out and would count the scene twice.
    for (GameObject* root : Engine::Get().ActiveScene().Roots())
        if (!root->IsDestroyPending()) sceneMarker_ = root;
    if (!sceneMarker_) return;
    // A load happens at the end of the frame whose game time this is.
    report_.scenesEntered.push_back({SceneManager::GetActiveScene().name, Hundredths(Time::timeAsDouble)});
}

bool AutopilotFrontEnd::Drive() {
    if (AppFocus::IsAway()) {
        // In the other app nothing of the game can be pressed; come back once the time is up.
        if (Time::time - AppFocus::LeftAt() >= awaySeconds_) Input::Next().returnedToGame = true;
        return true;
    }
    SignInPage* signIn = SignInPage::instance.Get();
    if (!signIn) return false;
    if (Active(signIn->privacyPage)) {
        pilot_.ClickFirst(signIn->privacyPage.Get(), {"Continue"});
    } else if (Active(signIn->signInPage)) {
        pilot_.ClickFirst(signIn->signInPage.Get(), {"OnGuest"});
    }
    return true;
}

void AutopilotFrontEnd::Observe() {
    NoteScene();
    // Later launches skip the page before it is ever seen; a replay sees what the player saw.
    if (SignInPage* signIn = SignInPage::instance.Get(); signIn && Active(signIn->privacyPage)) privacyShown_ = true;
    if (privacyShown_ && Prefs::IsStringFlagSet(PrefKeys::IsPrivacyAccept)) report_.privacyAccepted = true;
    for (; toastsSeen_ < Toast::shownCount; ++toastsSeen_) ++report_.toastsShown[Toast::lastText];
}
