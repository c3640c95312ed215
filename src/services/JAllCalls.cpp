/*
 * Gives the game one place to ask for ads, promo pages, game services, sharing, coin rewards and
 * the rating prompt. Many methods only pass the call on to the service's instance, and do nothing
 * or return false or an empty string while there is none. The share and channel offers work in two
 * halves: a click stores freeCreditType and nativeOutTime and then leaves the game, and
 * OnApplicationFocus later judges the time away and pays. Claimed offers are remembered as flags
 * in Prefs, changed together with the coins inside a PrefTransaction.
 */
#include "services/JAllCalls.h"

#include <array>

#include "ads/JAdController.h"
#include "ads/JAds.h"
#include "ads/JAdsHandler.h"
#include "economy/GameData.h"
#include "economy/PrefKeys.h"
#include "frontend/InAppReviewManager.h"
#include "frontend/JFreeCredit.h"
#include "frontend/JNotification.h"
#include "game/ZelvoGameController.h"
#include "platform/Application.h"
#include "platform/Engine.h"
#include "platform/FieldCodecs.h"
#include "platform/Input.h"
#include "platform/LinkOpener.h"
#include "platform/PrefTransaction.h"
#include "platform/Prefs.h"
#include "platform/Time.h"
#include "services/JFacebook.h"
#include "services/JGameServices.h"

ZELVO_COMPONENT(JAllCalls);
ZELVO_RESET_STATICS(JAllCalls::bigAdShownedCount, JAllCalls::isTestMode, JAllCalls::freeCreditType,
                    JAllCalls::nativeOutTime, JAllCalls::subscriptionCount, JAllCalls::videoCallbackCount);

void JAllCalls::Describe(Fields<JAllCalls>& f) {
    f.message("ToastMessage", &JAllCalls::ToastMessage);
}

namespace {
constexpr int kDefaultAge = 22;
// CallBackSignInGoogle spells this amount out in its toast, so the two have to change together.
constexpr int kSignInReward = 250;
constexpr int kRateFlowsWanted = 3;
// A return sooner than this after leaving for a share or the channel counts as not done.
constexpr float kQuickReturnSeconds = 3;
// This amount and the two below are also written out in the toast texts of OnApplicationFocus and
// ReturnFromSubscribe.
constexpr int kGroupShareReward = 1000;
constexpr int kNormalShareReward = 200;
constexpr int kSubscribeReward = 1000;

void AddCoins(int amount) { GameData::SetCoins(GameData::GetCoins() + amount); }

// A missing JNotification drops only the message; the reward code around it carries on.
void ToastIfPossible(const std::string& msg) {
    if (JNotification::instance) JNotification::instance->ToastMessage(msg);
}

// The store app's details page of the game itself.
std::string OwnStorePage() { return "market://details?id=" + Application::identifier; }
}  // namespace

void JAllCalls::Awake() { instance = this; }

// ---- age ----------------------------------------------------------------------

int JAllCalls::GetAge() { return Prefs::GetInt(PrefKeys::UserAge, kDefaultAge); }

void JAllCalls::SetAge(int val) { Prefs::SetInt(PrefKeys::UserAge, val); }

// ---- ad placements ------------------------------------------------------------

std::string_view JAllCalls::PageName(eJAdsPage at) {
    // The order has to match eJAdsPage, whose value is used as the index.
    static constexpr std::array<std::string_view, 12> kNames = {
        "menu",     "settings", "levelSel",  "upgrade", "store",   "modeSel",
        "levelCom", "levelFail", "paused", "gameWin", "loading", "other"};
    // A negative value turns into a huge unsigned one, so the single check below covers both ends;
    // outside 0 to 11 the name is empty.
    const auto index = static_cast<std::size_t>(at);
    return index < kNames.size() ? kNames[index] : std::string_view{};
}

void JAllCalls::ShowAdAt(eJAdsPage at, float xval, float yval) {
    if (!JAdController::instance) return;
    JAdController::instance->ShowAd(std::string(PageName(at)), xval, yval);
}

// The count stays 0 while ShowBigAd returns false, so a later call tries again. If the first call
// fails and the second succeeds, the count is 0, then 1, and the third call raises it to 2 without
// asking for a big ad. The menu page ad is requested in all these cases.
void JAllCalls::ShowAdvanceAd() {
    // One big promo ad per process; once it has been shown the menu keeps to page ads.
    if (bigAdShownedCount >= 1) ++bigAdShownedCount;
    else if (ShowBigAd()) ++bigAdShownedCount;
    ShowAdAt(eJAdsPage::menu, 0.75f, 0.75f);
}

void JAllCalls::ShowLoadingAds() {
    if (!JAdController::instance) return;
    JAdController::instance->ShowLoadingAds();
}

void JAllCalls::ShowDirectAds() {
    if (!JAdController::instance) return;
    JAdController::instance->ShowDirectAds();
}

void JAllCalls::ShowBanner() {
    if (!JAdController::instance) return;
    JAdController::instance->ShowBanner();
}

void JAllCalls::HideBanner() {
    if (!JAdController::instance) return;
    JAdController::instance->HideBanner();
}

// In test mode the reward is paid at once, without a video. With an ad controller this only
// requests the video, and the payout waits for CallBackVideo.
void JAllCalls::ShowRewardedVideo() {
    if (isTestMode) {
        CallBackVideo();
        return;
    }
    if (JAdController::instance) {
        JAdController::instance->ShowRewardedVideo();
        return;
    }
    // Without an ad controller only the editor pays, so rewards can be tried out.
    if (Application::isEditor) CallBackVideo();
}

void JAllCalls::CallBackVideo() {
    ++videoCallbackCount;
    // Full-screen ad pacing counts from the last payout.
    if (JAdController::instance) JAdController::instance->previousTimeRewardedOrIVR = Time::time;
    // The controller knows which reward it asked for before it requested the video.
    ZelvoGameController* controller = FindObjectOfType<ZelvoGameController>();
    // Without a game controller there is no reward to give, but the callback has been counted and
    // the pacing time moved.
    if (!controller) return;
    controller->CallBackVideo();
}

// ---- ads overlay and promo pages ----------------------------------------------

void JAllCalls::ShowCSmallBanner() {
    if (!JAdsHandler::instance) return;
    JAdsHandler::instance->ShowCBannerAds();
}

// False also stands for a missing overlay; ShowAdvanceAd then leaves its count at 0 and can try
// again.
bool JAllCalls::ShowBigAd() {
    if (!JAdsHandler::instance) return false;
    return JAdsHandler::instance->ShowCBigAds();
}

void JAllCalls::ShowNewsAd() {
    if (!JAdsHandler::instance) return;
    JAdsHandler::instance->ShowNewsAds();
}

bool JAllCalls::IsNewsAdsAvailable() {
    if (!JAdsHandler::instance) return false;
    return JAdsHandler::instance->IsNewsAdsAvailable();
}

void JAllCalls::ShowMoreGames() {
    if (!JAdsHandler::instance) return;
    JAdsHandler::instance->ShowMoreGame();
}

void JAllCalls::HideAll() {
    if (!JAdsHandler::instance) return;
    JAdsHandler::instance->HideAll();
}

void JAllCalls::ShowExitPage() {
    if (!JAdsHandler::instance) return;
    JAdsHandler::instance->ShowExitPage();
}

void JAllCalls::ShowExitPage2() {
    if (!JAdsHandler::instance) return;
    JAdsHandler::instance->ShowExitPage2();
}

void JAllCalls::ShowFreeCredit() {
    if (!JAdsHandler::instance) return;
    JAdsHandler::instance->ShowFreeCredit();
}

// ---- game services ------------------------------------------------------------

void JAllCalls::SignInGoogle() {
    if (!JGameServices::instance) return;
    JGameServices::instance->SignIn();
}

bool JAllCalls::IsConnectedWithGoogle() {
    if (!JGameServices::instance) return false;
    return JGameServices::instance->IsConnected();
}

void JAllCalls::CallBackSignInGoogle() {
    if (IsSignInGoogleCreditGet()) return;
    // Lives to the end of the method, so flag and coins fall into one transaction.
    const PrefTransaction claim;
    // The flag goes first so that a second callback cannot pay again.
    SetIsSignInGoogleCreditGet("true");
    if (JNotification::instance) JNotification::instance->ToastMessage("Successfully Get 250 Coins for Sign In");
    AddCoins(kSignInReward);
}

void JAllCalls::ShowLeaderboard() {
    if (!JGameServices::instance) return;
    JGameServices::instance->ShowLeaderBoard();
}

void JAllCalls::ShowAchivements() {
    if (!JGameServices::instance) return;
    JGameServices::instance->ShowAchivements();
}

void JAllCalls::SubmitScore(int _score) {
    if (!JGameServices::instance) return;
    JGameServices::instance->SubmitScore(_score);
}

void JAllCalls::UnlockAchivments(int n) {
    if (!JGameServices::instance) return;
    JGameServices::instance->UnlockAchivements(n);
}

void JAllCalls::SignOutGoogle() {
    if (!JGameServices::instance) return;
    JGameServices::instance->SignOut();
}

void JAllCalls::ResetAllAchivements() {
    if (!JGameServices::instance) return;
    JGameServices::instance->ResetAllAchivements();
}

void JAllCalls::ShowGPlus() {
    if (!JGameServices::instance) return;
    JGameServices::instance->ShowGPlus();
}

void JAllCalls::HideGPlus() {
    if (!JGameServices::instance) return;
    JGameServices::instance->HideGplus();
}

// Uses the full screen size as the position, for example (1080, 1920) on a screen of that size.
void JAllCalls::SetGPlus() {
    SetGPlus(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
}

void JAllCalls::SetGPlus(float x, float y) {
    if (!JGameServices::instance) return;
    JGameServices::instance->SetGPlus(x, y);
}

// ---- social sign-in and sharing -----------------------------------------------

void JAllCalls::Share() {
    if (!JFacebook::instance) return;
    JFacebook::instance->OnShareNative();
}

// Opens the same share as Share and learns nothing about the app chosen or the outcome, so the
// coin offers go by the time spent away.
void JAllCalls::OnWhatsAppShare() { Share(); }

void JAllCalls::LikeFBPage() { LinkOpener::Open(JAds::facebookPage); }

std::string JAllCalls::GetFbProfileImage() {
    if (!JFacebook::instance) return {};
    return JFacebook::instance->_UserProfileImage;
}

bool JAllCalls::IsConnectedWithFacebook() { return false; }

void JAllCalls::InitFacebook() {
    if (!JFacebook::instance) return;
    JFacebook::instance->OnInit();
}

void JAllCalls::SignInFacebook() {
    if (!JFacebook::instance) return;
    JFacebook::instance->SignIn();
}

void JAllCalls::SignOutFacebook() {
    if (!JFacebook::instance) return;
    JFacebook::instance->SignOut();
}

void JAllCalls::GetUserData() {
    if (!JFacebook::instance) return;
    JFacebook::instance->LoadUserData();
}

void JAllCalls::LoadFriendsApps() {
    if (!JFacebook::instance) return;
    JFacebook::instance->LoadFriendsInfo(0);
}

void JAllCalls::GetFriendList() {}
void JAllCalls::OnInviteFriends() {}
void JAllCalls::CallBackOnInviteSucc() {}
void JAllCalls::CallBackSignInFacebook() {}

// ---- free-credit offers -------------------------------------------------------

bool JAllCalls::IsSignInGoogleCreditGet() { return Prefs::IsStringFlagSet(PrefKeys::IsSignInGoogleCreditGet); }
bool JAllCalls::IsSignInFacebookCreditGet() { return Prefs::IsStringFlagSet(PrefKeys::IsSignInFacebookCreditGet); }
bool JAllCalls::IsWhatsAppGroupCreditGet() { return Prefs::IsStringFlagSet(PrefKeys::IsWhatsAppGroupCreditGet); }
bool JAllCalls::IsWhatsAppNormalCreditGet() { return Prefs::IsStringFlagSet(PrefKeys::IsWhatsAppNormalCreditGet); }
bool JAllCalls::IsSubscribeChannel() { return Prefs::IsStringFlagSet(PrefKeys::IsSubscribeChannel); }

// The setters store the text they are given; the payouts here pass "true", and
// Prefs::IsStringFlagSet decides what reads as set.
void JAllCalls::SetIsSignInGoogleCreditGet(const std::string& _val) {
    Prefs::SetString(PrefKeys::IsSignInGoogleCreditGet, _val);
}
void JAllCalls::SetIsSignInFacebookCreditGet(const std::string& _val) {
    Prefs::SetString(PrefKeys::IsSignInFacebookCreditGet, _val);
}
void JAllCalls::SetIsWhatsAppGroupCreditGet(const std::string& _val) {
    Prefs::SetString(PrefKeys::IsWhatsAppGroupCreditGet, _val);
}
void JAllCalls::SetIsWhatsAppNormalCreditGet(const std::string& _val) {
    Prefs::SetString(PrefKeys::IsWhatsAppNormalCreditGet, _val);
}
void JAllCalls::SetIsSubscribeChannelTo(const std::string& _val) { Prefs::SetString(PrefKeys::IsSubscribeChannel, _val); }

// Pays nothing itself: it notes the offer and the time of leaving, and OnApplicationFocus settles
// it on return. An offer already claimed gets a toast and no share.
void JAllCalls::WhatsAppNormalShareToGetCoins() {
    if (IsWhatsAppNormalCreditGet()) {
        ToastIfPossible("Already Rewarded for sharing");
        return;
    }
    // Both notes are made before the share opens, because the return of focus is judged by them.
    freeCreditType = "WhatsAppNormal";
    nativeOutTime = Time::time;
    OnWhatsAppShare();
}

void JAllCalls::WhatsAppGroupShareToGetCoins() {
    if (IsWhatsAppGroupCreditGet()) {
        ToastIfPossible("Already Rewarded for sharing");
        return;
    }
    freeCreditType = "WhatsAppGroup";
    nativeOutTime = Time::time;
    OnWhatsAppShare();
}

void JAllCalls::OnYoutubeSubscribeClick() {
    nativeOutTime = Time::time;
    freeCreditType = "YouTube";
    LinkOpener::Open(JAds::youTubeSubUrl);
}

// The separate type makes no difference to the payout: OnApplicationFocus sends "YouTube" and
// "YouTubeBy" to the same method.
void JAllCalls::OnYoutubeSubscribeBy() {
    nativeOutTime = Time::time;
    freeCreditType = "YouTubeBy";
    LinkOpener::Open(JAds::youTubeSubUrl);
}

// Settles the pending offer when the game gets focus back; losing focus changes nothing. Leaving
// at time 40 and coming back at 42 gives away = 2, a quick return; at 43 it is 3, which already
// counts as done.
void JAllCalls::OnApplicationFocus(bool focused) {
    if (!focused) return;
    const float away = Time::time - nativeOutTime;
    if (freeCreditType == "WhatsAppGroup") {
        // The counter goes in by reference, so group and normal shares each keep their own number
        // of quick returns.
        ReturnFromShare(away, whatsAppGCount, &JAllCalls::SetIsWhatsAppGroupCreditGet, kGroupShareReward,
                        "Successfully Rewarded 1000 Coins");
    } else if (freeCreditType == "WhatsAppNormal") {
        ReturnFromShare(away, whatsAppNCount, &JAllCalls::SetIsWhatsAppNormalCreditGet, kNormalShareReward,
                        "Successfully Rewarded 200 Coins");
    } else if (freeCreditType == "YouTube" || freeCreditType == "YouTubeBy") {
        ReturnFromSubscribe(away);
    }
    // Without this the next gain of focus would settle the same offer again.
    freeCreditType.clear();
}

// A return after three seconds or more pays at once. With quickReturns at 0 a shorter one only
// shows the toast and raises it to 1; the next short one finds 1 and pays the full reward.
void JAllCalls::ReturnFromShare(float away, int& quickReturns, void (*setFlag)(const std::string&), int reward,
                                const std::string& paid) {
    // The flag and the coins of a payout land together or not at all.
    const PrefTransaction payout;
    if (away >= kQuickReturnSeconds) {
        nativeOutTime = Time::time;
        setFlag("true");
        AddCoins(reward);
        ToastIfPossible(paid);
        return;
    }
    // The first quick return only warns; a quick return after that pays.
    if (quickReturns < 1) {
        ToastIfPossible("Must Share With Group, Try Again");
    } else {
        setFlag("true");
        AddCoins(reward);
        ToastIfPossible(paid);
    }
    ++quickReturns;
}

void JAllCalls::ReturnFromSubscribe(float away) {
    const PrefTransaction payout;
    if (away >= kQuickReturnSeconds) {
        nativeOutTime = Time::time;
        if (JFreeCredit::instance) JFreeCredit::instance->SubscribeSuccessfully();
        ToastIfPossible("You just rewarded 1,000 coins for subscribing our channel");
        AddCoins(kSubscribeReward);
        SetIsSubscribeChannelTo("true");
        return;
    }
    // Every second quick return marks the channel as subscribed, without coins.
    if (subscriptionCount > 0) {
        SetSubscriptionOnOverCount();
        subscriptionCount = 0;
    }
    // The first quick return takes the counter from 0 to 1. The second finds 1, sets the flag,
    // resets to 0 and ends at 1 again, so the quick returns after it set the flag too.
    ++subscriptionCount;
    ToastIfPossible("Must subscribe to channel, Try Again");
}

void JAllCalls::SetSubscriptionOnOverCount() { SetIsSubscribeChannelTo("true"); }

// ---- rating prompt ------------------------------------------------------------

int JAllCalls::GetRatePopUpCount() { return Prefs::GetInt(PrefKeys::RatePopUpCount, 0); }

void JAllCalls::SetRatePopUpCount(int val) { Prefs::SetInt(PrefKeys::RatePopUpCount, val); }

// Returns true once three flows were counted, or when an InAppReviewManager exists outside the
// editor, even if its reviewManager is unset and nothing is launched. Otherwise it returns false
// and starts nothing.
bool JAllCalls::LoadRatePopUp() {
    // After three obtained review flows the player is not asked again.
    if (GetRatePopUpCount() >= kRateFlowsWanted) return true;
    if (!InAppReviewManager::instance || Application::isEditor) return false;
    if (InAppReviewManager::instance->reviewManager) InAppReviewManager::instance->LaunchIt();
    return true;
}

// Unlike LoadRatePopUp this ignores the stored count, and it opens the store page when there is no
// InAppReviewManager or the game runs in the editor.
void JAllCalls::OnRate() {
    if (!InAppReviewManager::instance || Application::isEditor) {
        LinkOpener::Open(OwnStorePage());
        return;
    }
    if (InAppReviewManager::instance->reviewManager) InAppReviewManager::instance->LaunchIt();
}

// The stored count is left alone, so a failed attempt does not use up one of the three.
void JAllCalls::ErrorLoadingRate() { LinkOpener::Open(OwnStorePage()); }

// Brings LoadRatePopUp closer to its limit: going from 2 to 3 makes it return early from then on.
void JAllCalls::SuccLoadingRate() { SetRatePopUpCount(GetRatePopUpCount() + 1); }

// ---- other --------------------------------------------------------------------

void JAllCalls::SendAnalyticsUserAt(const std::string&) {}

void JAllCalls::ToastMessage(const std::string& msg) {
    if (!JNotification::instance) return;
    JNotification::instance->ToastMessage(msg);
}
