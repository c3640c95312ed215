/*
 * Leads the player from the privacy terms to the game scene. Continue stores the acceptance,
 * starts the ads and then either shows the sign-in page or goes straight to OnGuest. Guest play
 * and a completed sign-in both end in OnGuest, which shows the loading indicators and starts
 * LoadGame.
 */
#include "frontend/SignInPage.h"

#include "ads/JAdController.h"
#include "ads/JAds.h"
#include "economy/PrefKeys.h"
#include "platform/Application.h"
#include "platform/FieldCodecs.h"
#include "platform/GameObject.h"
#include "platform/LinkOpener.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/SceneManager.h"
#include "services/JAllCalls.h"

ZELVO_COMPONENT(SignInPage);

void SignInPage::Describe(Fields<SignInPage>& f) {
    f.field("privacyPage", &SignInPage::privacyPage).field("signInPage", &SignInPage::signInPage)
     .field("loadingObj", &SignInPage::loadingObj).field("otherLoadingObj", &SignInPage::otherLoadingObj)
     .field("isGoogleServicesAvailable", &SignInPage::isGoogleServicesAvailable)
     .message("Continue", &SignInPage::Continue).message("onSigIn", &SignInPage::onSigIn)
     .message("OnCallBackSignWithGoogle", &SignInPage::OnCallBackSignWithGoogle)
     .message("OnGuest", &SignInPage::OnGuest).message("Close", &SignInPage::Close)
     .message("TermsOfUse", &SignInPage::TermsOfUse).message("PrivacyPolicy", &SignInPage::PrivacyPolicy);
}

namespace {
constexpr float kLoadingSeconds = 3;

void Show(const Ref<GameObject>& obj, bool value) {
    if (obj) obj->SetActive(value);
}
}  // namespace

void SignInPage::Awake() {
    // Set before Continue can run, since that may already start the ads and the loading.
    instance = this;
    // Accepted once is accepted for good: the page is never seen again.
    if (Prefs::IsStringFlagSet(PrefKeys::IsPrivacyAccept)) Continue();
}

// Runs on the player's acceptance and again from Awake on later starts, so the ads are initialised
// on those starts too; storing the same values again changes nothing.
void SignInPage::Continue() {
    Prefs::SetString(PrefKeys::IsPrivacyAccept, "true");
    Prefs::SetInt(PrefKeys::IsAccepted, 1);
    // The ad networks start only now that the acceptance is stored.
    if (JAdController::instance) JAdController::instance->InitializeAdsAfterAgeSelection();
    Show(privacyPage, false);
    // Without the game service there is nothing to choose, so the player goes on as a guest at
    // once.
    if (isGoogleServicesAvailable) {
        Show(signInPage, true);
        return;
    }
    OnGuest();
}

// Only starts the sign-in; the game loads once OnCallBackSignWithGoogle is called.
void SignInPage::onSigIn() { JAllCalls::SignInGoogle(); }

void SignInPage::OnCallBackSignWithGoogle() { OnGuest(); }

void SignInPage::OnGuest() {
    Show(otherLoadingObj, true);
    Show(loadingObj, true);
    Show(signInPage, false);
    StartRoutine(LoadGame());
}

// The wait keeps the indicators from OnGuest on screen for 3 seconds before the scene changes.
Routine SignInPage::LoadGame() {
    co_await Seconds(kLoadingSeconds);
    SceneManager::LoadScene("ZelvoGame");
}

void SignInPage::Close() {
    if (Application::isEditor) Log("Close");
    Application::Quit();
}

void SignInPage::TermsOfUse() { LinkOpener::Open(JAds::termsOfUseUrl); }

void SignInPage::PrivacyPolicy() { LinkOpener::Open(JAds::privacyPolicyUrl); }
