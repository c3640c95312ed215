#include "app/AutopilotFrontEnd.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "app/Autopilot.h"
#include "app/AutopilotControls.h"
#include "ads/JAdsHandler.h"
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
#include "platform/PersistentCall.h"
#include "platform/Prefs.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/Toast.h"
#include "platform/UILayout.h"
#include "services/JAllCalls.h"

namespace {
// Seconds of real time the bot looks at the rating sheet before it gives five stars.
constexpr double kSheetSeconds = 1.0;

enum class OfferPage { Settings, FreeCredit };
struct Offer {
    OfferPage page;
    // The settings control's offer, or the free-credit page's operation.
    const char* name;
    // Set once the offer pays no more; none: it pays on every good return.
    bool (*usedUp)();
};
// In the order the pages list them, each tried twice: a quick first return only warns.
constexpr std::array<Offer, 4> kOffers = {{
    {OfferPage::Settings, "WhatsAppGroupShareToGetCoins", &JAllCalls::IsWhatsAppGroupCreditGet},
    {OfferPage::Settings, "WhatsAppNormalShareToGetCoins", &JAllCalls::IsWhatsAppNormalCreditGet},
    {OfferPage::FreeCredit, "OnYoutubeSubscribeBy", &JAllCalls::IsSubscribeChannel},
    {OfferPage::FreeCredit, "WatchYouTubeVideo", nullptr},
}};
constexpr int kTriesPerOffer = 2;

bool Active(const Ref<GameObject>& page) { return page && page->activeInHierarchy(); }

// Hundredths: enough to read, and stable across replays.
double Hundredths(double seconds) { return std::round(seconds * 100.0) / 100.0; }

bool Pressable(const Button* b) { return b && b->interactable && b->isActiveAndEnabled(); }

Button* OfferControl(GameObject* page, const std::string& offer) {
    if (!page) return nullptr;
    for (OfferButton* o : page->GetComponentsInChildren<OfferButton>(false)) {
        Button* b = o->GetComponent<Button>();
        if (o->offer == offer && Pressable(b)) return b;
    }
    return nullptr;
}

Button* FreeCreditControl(const std::string& operation) {
    JFreeCredit* page = JFreeCredit::instance.Get();
    if (!page) return nullptr;
    Button* b = operation == "WatchYouTubeVideo" ? page->watchBtn.Get() : page->subscribeYT.Get();
    return Pressable(b) ? b : nullptr;
}

// A menu control the pointer reaches, not one under a page that covers it.
bool Uncovered(const Button& b) {
    UIRect r;
    if (!UILayout::ScreenRect(*b.gameObject, Screen::width(), Screen::height(), r)) return false;
    const GameObject* hit = UILayout::Raycast(r.center(), Screen::width(), Screen::height());
    for (const Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
        if (t == b.transform()) return true;
    return false;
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
    if (offersDone_ || game.gameStarted) return false;
    GameObject* settings = game.CanvesSettings.Get();
    const JAdsHandler* overlay = JAdsHandler::instance.Get();
    GameObject* freeCredit = overlay ? overlay->freeCreditPage.Get() : nullptr;
    const bool onSettings = Active(game.CanvesSettings), onFreeCredit = freeCredit && freeCredit->activeInHierarchy();
    if (!onSettings && !onFreeCredit && !Active(game.menuCanves)) return false;
    const size_t index = offerTries_ / kTriesPerOffer;
    if (index >= kOffers.size()) {
        // All tried: back to the menu, and on to the runs.
        if (onSettings) return pilot_.ClickFirst(settings, {"ButtonClouseSettings"});
        if (onFreeCredit) return pilot_.ClickFirst(freeCredit, {"HideAll"});
        offersDone_ = true;
        return false;
    }
    const Offer& offer = kOffers[index];
    if (offer.usedUp && offer.usedUp()) {
        offerTries_ = static_cast<int>(index + 1) * kTriesPerOffer;
        return true;
    }
    // Over to the page that lists the offer, closing the other one first.
    const bool onSettingsOffer = offer.page == OfferPage::Settings;
    if (onSettingsOffer && onFreeCredit) return pilot_.ClickFirst(freeCredit, {"HideAll"});
    if (!onSettingsOffer && onSettings) return pilot_.ClickFirst(settings, {"ButtonClouseSettings"});
    if (onSettingsOffer && !onSettings) return OpenFromMenu(game, "ButtonSettings");
    if (!onSettingsOffer && !onFreeCredit) return OpenFromMenu(game, "ShowFreeCredit");
    Button* control = onSettingsOffer ? OfferControl(settings, offer.name) : FreeCreditControl(offer.name);
    ++offerTries_;
    if (control) pilot_.Click(*control);
    return true;
}

bool AutopilotFrontEnd::OpenFromMenu(ZelvoGameController& game, const char* control) {
    GameObject* menu = game.menuCanves.Get();
    // The free-credit page is the services root's, which the menu reaches through an offer button.
    Button* open = OfferControl(menu, control);
    for (Button* b : menu->GetComponentsInChildren<Button>(false))
        if (!open && Pressable(b) && AutopilotControls::Calls(*b, control)) open = b;
    // Something over the menu (a promo page, a message) goes first; the autopilot closes it.
    if (!open || !Uncovered(*open)) return false;
    pilot_.Click(*open);
    return true;
}

void AutopilotFrontEnd::Observe(int coins) {
    NoteScene();
    // Later launches skip the page before it is ever seen; a replay sees what the player saw.
    if (SignInPage* signIn = SignInPage::instance.Get(); signIn && Active(signIn->privacyPage)) privacyShown_ = true;
    if (privacyShown_ && !report_.privacyAccepted && Prefs::IsStringFlagSet(PrefKeys::IsPrivacyAccept))
        report_.privacyAccepted = true;
    for (; toastsSeen_ < Toast::shownCount; ++toastsSeen_) ++report_.toastsShown[Toast::lastText];
    NoteReviews();
    NoteFreeCredit(coins);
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

void AutopilotFrontEnd::NoteFreeCredit(int coins) {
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
