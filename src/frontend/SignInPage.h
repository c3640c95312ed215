#pragma once

#include "platform/Component.h"
#include "platform/FieldDecl.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

// The privacy and sign-in scene: asks once for acceptance of the privacy terms, releases the
// ad networks once they are accepted, offers the game service's sign-in or play as guest, and
// loads the game.
class SignInPage : public Component {
public:
    static inline Ref<SignInPage> instance;

    Ref<GameObject> privacyPage;
    Ref<GameObject> signInPage;
    // Shown while the game scene loads.
    Ref<GameObject> loadingObj;
    // A second indicator, shown with loadingObj; may be unset.
    Ref<GameObject> otherLoadingObj;
    // Whether the sign-in page is offered at all.
    bool isGoogleServicesAvailable = false;

    void Awake() override;

    // Accept the privacy terms and go on.
    void Continue();
    void onSigIn();
    // The continuation of a completed sign-in: as OnGuest.
    void OnCallBackSignWithGoogle();
    void OnGuest();
    // Decline: quit.
    void Close();
    void TermsOfUse();
    void PrivacyPolicy();

    static void Describe(Fields<SignInPage>& f);

private:
    Routine LoadGame();
};
