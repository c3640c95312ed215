#include "app/AutopilotFrontEnd.h"

#include <array>
#include <cmath>

#include "app/Autopilot.h"
#include "economy/GameData.h"
#include "economy/PrefKeys.h"
#include "frontend/JFreeCredit.h"
#include "frontend/OfferButton.h"
#include "frontend/SignInPage.h"
#include "game/ZelvoGameController.h"
#include "platform/AppFocus.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/InAppReview.h"
#include "platform/Input.h"
#include "platform/Prefs.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/Toast.h"
#include "services/JAllCalls.h"

namespace {
// Seconds of real time the bot looks at the rating sheet before it gives five stars.
constexpr double kSheetSeconds = 1.0;
// The offers of the settings page, each tried twice: a quick first return only warns.
constexpr std::array<const char*, 2> kOffers = {"WhatsAppGroupShareToGetCoins", "WhatsAppNormalShareToGetCoins"};
constexpr int kTriesPerOffer = 2;

bool Active(const Ref<GameObject>& page) { return page && page->activeInHierarchy(); }

// Hundredths: enough to read, and stable across replays.
double Hundredths(double seconds) { return std::round(seconds * 100.0) / 100.0; }

Button* OfferControl(GameObject* page, const std::string& offer) {
    if (!page) return nullptr;
    for (OfferButton* o : page->GetComponentsInChildren<OfferButton>(false)) {
        Button* b = o->GetComponent<Button>();
        if (o->offer == offer && b && b->interactable && b->isActiveAndEnabled()) return b;
    }
    return nullptr;
}
}  // namespace

AutopilotFrontEnd::AutopilotFrontEnd(Autopilot& pilot, RunReport& report, double awaySeconds)
    : pilot_(pilot), report_(report), awaySeconds_(awaySeconds), toastsSeen_(Toast::shownCount),
      requestsSeen_(InAppReview::requestCount), failuresSeen_(InAppReview::failedCount),
      answersSeen_(InAppReview::answerCount) {
    offersDone_ = awaySeconds_ < 0;
    NoteScene();
}

bool AutopilotFrontEnd::Drive() {
    if (AppFocus::IsAway()) {
        // In the other app nothing of the game can be pressed; come back once the time is up.
        const double stay = pendingOffer_.empty() || awaySeconds_ < 0 ? 0 : awaySeconds_;
        if (Time::time - AppFocus::LeftAt() >= stay) Input::Next().returnedToGame = true;
        return true;
    }
    if (InAppReview::IsSheetOpen()) {
        if (sheetSince_ < 0) sheetSince_ = Time::unscaledTimeAsDouble;
        if (Time::unscaledTimeAsDouble - sheetSince_ >= kSheetSeconds) Input::Next().reviewAnswer = 5;
        return true;
    }
    sheetSince_ = -1;
    if (SignInPage* signIn = SignInPage::instance.Get()) {
        if (Active(signIn->privacyPage)) pilot_.ClickFirst(signIn->privacyPage.Get(), {"Continue"});
        else if (Active(signIn->signInPage)) pilot_.ClickFirst(signIn->signInPage.Get(), {"OnGuest"});
        return true;
    }
    ZelvoGameController* game = ZelvoGameController::instance.Get();
    return game && TakeOffers(*game);
}

bool AutopilotFrontEnd::TakeOffers(ZelvoGameController& game) {
    if (offersDone_ || game.gameStarted || (!Active(game.menuCanves) && !Active(game.CanvesSettings))) return false;
    GameObject* settings = game.CanvesSettings.Get();
    const int offer = offerTries_ / kTriesPerOffer;
    if (offer >= static_cast<int>(kOffers.size())) {
        // All tried: back to the menu, and on to the runs.
        if (Active(game.CanvesSettings)) return pilot_.ClickFirst(settings, {"ButtonClouseSettings"});
        offersDone_ = true;
        return false;
    }
    const bool paid = offer == 0 ? JAllCalls::IsWhatsAppGroupCreditGet() : JAllCalls::IsWhatsAppNormalCreditGet();
    if (paid) {
        offerTries_ = (offer + 1) * kTriesPerOffer;
        return true;
    }
    if (!Active(game.CanvesSettings)) return pilot_.ClickFirst(game.menuCanves.Get(), {"ButtonSettings"});
    Button* control = OfferControl(settings, kOffers[offer]);
    ++offerTries_;
    if (!control) return true;
    pilot_.Click(*control);
    return true;
}

void AutopilotFrontEnd::Observe() {
    NoteScene();
    // Later launches skip the page before it is ever seen; a replay sees what the player saw.
    if (SignInPage* signIn = SignInPage::instance.Get(); signIn && Active(signIn->privacyPage)) privacyShown_ = true;
    if (privacyShown_ && Prefs::IsStringFlagSet(PrefKeys::IsPrivacyAccept)) report_.privacyAccepted = true;
    for (; toastsSeen_ < Toast::shownCount; ++toastsSeen_) ++report_.toastsShown[Toast::lastText];
    NoteReviews();
    NoteFreeCredit();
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

void AutopilotFrontEnd::NoteReviews() {
    for (; requestsSeen_ < InAppReview::requestCount; ++requestsSeen_)
        report_.reviews.push_back({Hundredths(Time::timeAsDouble), "requested"});
    if (report_.reviews.empty()) return;
    RunReport::Review& last = report_.reviews.back();
    if (failuresSeen_ < InAppReview::failedCount) {
        failuresSeen_ = InAppReview::failedCount;
        last.outcome = "failed, store page opened";
    }
    if (answersSeen_ < InAppReview::answerCount) {
        answersSeen_ = InAppReview::answerCount;
        last.outcome = InAppReview::lastAnswer > 0 ? "rated " + std::to_string(InAppReview::lastAnswer) + " stars" : "not now";
    }
}

void AutopilotFrontEnd::NoteFreeCredit() {
    const int coins = GameData::GetCoins();
    const bool away = AppFocus::IsAway();
    if (away) {
        // Whatever the player left for; the page's offer when the facade has none.
        const JFreeCredit* page = JFreeCredit::instance.Get();
        if (!JAllCalls::freeCreditType.empty()) pendingOffer_ = JAllCalls::freeCreditType;
        else if (page && !page->freeCreditType.empty()) pendingOffer_ = page->freeCreditType;
    } else if (wasAway_) {
        if (!pendingOffer_.empty() && coins > coinsBefore_) report_.freeCreditByOffer[pendingOffer_] += coins - coinsBefore_;
        pendingOffer_.clear();
    }
    wasAway_ = away;
    coinsBefore_ = coins;
}
