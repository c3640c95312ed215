/*
 * Pays coins for visits to the video channel. A button handler notes the kind of visit and its
 * start time, then opens the link; when the game regains focus, OnApplicationFocus measures the
 * absence, pays or asks for another try, and clears the kind. Both notes must be set before the
 * link opens, because the payout rests on them. Apart from that, OnSubscribed tells registered
 * listeners of a subscription.
 */
#include "frontend/JFreeCredit.h"

#include <algorithm>

#include "ads/JAds.h"
#include "economy/GameData.h"
#include "frontend/JNotification.h"
#include "platform/Button.h"
#include "platform/EngineStatics.h"
#include "platform/FieldCodecs.h"
#include "platform/LinkOpener.h"
#include "platform/PrefTransaction.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "services/JAllCalls.h"

ZELVO_COMPONENT(JFreeCredit);

void JFreeCredit::Describe(Fields<JFreeCredit>& f) {
    f.field("subscribeYT", &JFreeCredit::subscribeYT).field("signInG", &JFreeCredit::signInG)
     .field("signInF", &JFreeCredit::signInF).field("watchBtn", &JFreeCredit::watchBtn)
     .field("youTubeVideoUrl", &JFreeCredit::youTubeVideoUrl)
     .message("OnYoutubeSubscribeBy", &JFreeCredit::OnYoutubeSubscribeBy)
     .message("WatchYouTubeVideo", &JFreeCredit::WatchYouTubeVideo)
     .message("CheckCreditStuff", &JFreeCredit::CheckCreditStuff)
     .message("SubscribeSuccessfully", &JFreeCredit::SubscribeSuccessfully);
}

// A fresh event drops the listeners and restarts the ids, so an id obtained before the reset must
// not be passed to Remove afterwards.
ZELVO_RESET_WITH([] { JFreeCredit::OnSubscribed = SubscribedEvent{}; });

namespace {
constexpr float kQuickReturnSeconds = 3;
constexpr float kVideoSeconds = 20;
constexpr int kSubscribeReward = 1000;
constexpr int kVideoReward = 50;

void ToastIfPossible(const std::string& msg) {
    if (JNotification::instance) JNotification::instance->ToastMessage(msg);
}

void AddCoins(int amount) { GameData::SetCoins(GameData::GetCoins() + amount); }

void Usable(const Ref<Button>& button, bool usable) {
    if (button) button->interactable = usable;
}
}  // namespace

// The returned id is the handle for Remove. The counter only moves up here, so removing a listener
// does not free its number for the next one.
int SubscribedEvent::Add(std::function<void()> callback) {
    callbacks.emplace_back(nextId, std::move(callback));
    return nextId++;
}

void SubscribedEvent::Remove(int id) {
    std::erase_if(callbacks, [id](const auto& c) { return c.first == id; });
}

void SubscribedEvent::Raise() const {
    // A listener may take itself off while it is told.
    const auto copy = callbacks;
    // Because the loop runs over the copy, a listener removed during this round is still called in
    // it, and one added waits for the next.
    for (const auto& c : copy) c.second();
}

void JFreeCredit::Start() {
    instance = this;
    CheckCreditStuff();
}

void JFreeCredit::OnYoutubeSubscribeBy() {
    freeCreditType = "YouTubeBy";
    nativeOutTime = Time::time;
    LinkOpener::Open(JAds::youTubeSubUrl);
}

void JFreeCredit::WatchYouTubeVideo() {
    if (youTubeVideoUrl.empty()) return;
    freeCreditType = "YouTubeVideo";
    nativeOutTime = Time::time;
    LinkOpener::Open(youTubeVideoUrl[Random::Range(0, static_cast<int>(youTubeVideoUrl.size()))]);
}

void JFreeCredit::OnApplicationFocus(bool focused) {
    if (!focused) return;
    const float away = Time::time - nativeOutTime;
    // Stays open until the method ends, so the subscription flag and the coins are written within
    // one transaction.
    const PrefTransaction payout;
    if (freeCreditType == "YouTubeBy" || freeCreditType == "YouTube") {
        // An absence of 3 s or more pays at once. After 2 s on the first try, the count goes from
        // 0 to 1 and no coins are added.
        if (away < kQuickReturnSeconds && subscriptionCount < 1) {
            ++subscriptionCount;
            ToastIfPossible("Must subscribe to channel, Try Again");
        } else {
            // A repeated quick return counts as done too.
            nativeOutTime = Time::time;
            JAllCalls::SetIsSubscribeChannelTo("true");
            ToastIfPossible("You just rewarded 1,000 coins for subscribing our channel");
            AddCoins(kSubscribeReward);
        }
    } else if (freeCreditType == "YouTubeVideo") {
        if (away >= kVideoSeconds) {
            nativeOutTime = Time::time;
            ToastIfPossible("You just rewarded 50 coins for subscribing our channel");
            AddCoins(kVideoReward);
        } else {
            ToastIfPossible("Must watch a video, Try again");
        }
    }
    // Cleared after a refused visit too: another try needs another click, and later focus events
    // find no kind and pay nothing.
    freeCreditType.clear();
    CheckCreditStuff();
}

// Only switches buttons off, so it can be repeated at will; a credit already taken keeps its
// button disabled.
void JFreeCredit::CheckCreditStuff() {
    if (JAllCalls::IsSignInFacebookCreditGet()) Usable(signInF, false);
    if (JAllCalls::IsSignInGoogleCreditGet()) Usable(signInG, false);
    if (JAllCalls::IsSubscribeChannel()) Usable(subscribeYT, false);
}

void JFreeCredit::SubscribeSuccessfully() { OnSubscribed.Raise(); }
