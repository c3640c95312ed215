/*
 * Runs the ad flow from launch to display. The start-up routine fetches the configuration text, or
 * reads the built-in one, has the shared data helper parse it, then starts the promo parts and, if
 * the system version allows, the network adapters. Later a page request looks up that page's rule
 * code in the parsed data. The matching rule checks one of three pacing timers and hands a
 * preferred network to a common attempt loop, which asks the networks in turn until one shows.
 * Requests arriving before the helper reference is set do nothing.
 */
#include "ads/JAdController.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "ads/AdsDataHelper.h"
#include "ads/JAds.h"
#include "ads/JAdsHandler.h"
#include "ads/JFacebookAds.h"
#include "ads/JGoogleAds.h"
#include "ads/JUnityAds.h"
#include "economy/PrefKeys.h"
#include "frontend/JNotification.h"
#include "platform/Application.h"
#include "platform/Engine.h"
#include "platform/FieldCodecs.h"
#include "platform/Http.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "promo/BigAd2017.h"
#include "promo/JMoreGameList.h"
#include "services/JAllCalls.h"
#include "services/JFacebook.h"

ZELVO_COMPONENT(JAdController);
ZELVO_RESET_STATICS(JAdController::IsAdsdisable, JAdController::shouldEnableAds);

void JAdController::Describe(Fields<JAdController>& f) {
    // The names are plain strings, so renaming a member in C++ leaves the name registered here as
    // it was.
    f.field("defaultServerData", &JAdController::defaultServerData)
        .field("lowestAndroidVersion", &JAdController::lowestAndroidVersion)
        .field("adsParent", &JAdController::adsParent)
        .field("gameServicesObject", &JAdController::gameServicesObject)
        .field("notificationObject", &JAdController::notificationObject)
        .field("analyticsObject", &JAdController::analyticsObject)
        .field("facebookObject", &JAdController::facebookObject)
        .message("ShowLoadingAds", &JAdController::ShowLoadingAds)
        .message("ShowDirectAds", &JAdController::ShowDirectAds)
        .message("ShowBanner", &JAdController::ShowBanner)
        .message("HideBanner", &JAdController::HideBanner)
        .message("ShowRewardedVideo", &JAdController::ShowRewardedVideo)
        .message("InitializeAdsAfterAgeSelection", &JAdController::InitializeAdsAfterAgeSelection)
        .message("SetIVRTimer", &JAdController::SetIVRTimer)
        .message("AddPushWoosh", &JAdController::AddPushWoosh);
}

namespace {

// A float as the platform's number parse reads it: white space around, no hex, no junk.
bool ParseVersion(std::string text, float& out) {
    // The unsigned char parameter matters: std::isspace is undefined for negative values, which a
    // plain char above 127 can be.
    const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    text.erase(text.begin(), std::find_if(text.begin(), text.end(), notSpace));
    text.erase(std::find_if(text.rbegin(), text.rend(), notSpace).base(), text.end());
    // strtof would also accept hex numbers, "nan" and "inf". Each of those contains an x or an n,
    // so this one search refuses them all.
    if (text.empty() || text.find_first_of("xXnN") != std::string::npos) return false;
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    // The whole text must be consumed: "4.4.2" stops at the second dot and fails, while "10."
    // passes as 10. The result is written only on success.
    if (end != text.c_str() + text.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Returns a pointer into the given pages, so it is valid only as long as they are, or null for an
// unknown name. "loading" is not in the table because ShowAd handles that page before it looks
// here.
const std::string* PageValue(const AdsPages& pages, const std::string& at) {
    const std::map<std::string, const std::string*> byName = {
        {"menu", &pages.menu},         {"settings", &pages.settings}, {"levelSel", &pages.levelSel},
        {"upgrade", &pages.upgrade},   {"store", &pages.store},       {"modeSel", &pages.modeSel},
        {"levelCom", &pages.levelCom}, {"levelFail", &pages.levelFail}, {"paused", &pages.paused},
        {"gameWin", &pages.gameWin},   {"other", &pages.other}};
    const auto it = byName.find(at);
    return it == byName.end() ? nullptr : it->second;
}

}  // namespace

void JAdController::Awake() {
    instance = this;
    // As long as the app runs, the screen neither dims nor sleeps.
    Application::keepScreenAwake = true;
}

void JAdController::Start() { StartRoutine(StartUp()); }

// ---- start-up --------------------------------------------------------------------------

Routine JAdController::StartUp() {
    adsHelper = AdsDataHelper::instance;
    DontDestroyOnLoad(gameObject);
    imagePathUrl = JAds::imagePathUrl;

    // The routine is suspended until the answer is in, so requests can reach this component before
    // a configuration has been parsed.
    auto request = Http::PostForm(JAds::xmlUrlAndroid, {{"appid", JAds::appId}}, Http::kConfigCap);
    co_await WaitFor(request);
    std::string text;
    if (request->result.ok) {
        text = request->result.body;
    } else {
        // A failed request falls back to the built-in text. If that cannot be read either, the
        // text is empty and start-up still goes on with it.
        Log(request->result.error);
        text = ReadDefaultServerData();
    }
    if (Application::isEditor) Log(text);

    // The interstitial gap counts from this moment. With a gap of 120 and an answer at second 4,
    // the first paced interstitial is due at second 124. The other two timers stay at 0 and so
    // count from time zero.
    previousTimeInterestitial = Time::time;
    // Looked up again because the instance may have been set or replaced during the wait.
    adsHelper = AdsDataHelper::instance;
    if (adsHelper) adsHelper->Initialize(text);
    configurationLoaded = true;
    // The promo parts start only after the configuration has been parsed, and they do so whatever
    // the system check below decides.
    if (JAdsHandler* overlay = JAdsHandler::instance.Get()) {
        if (overlay->_bigAd2017) overlay->_bigAd2017->Initialize();
        if (overlay->_moreGame2017) overlay->_moreGame2017->FetchData();
    }

    if (ShouldEnableAds()) {
        // Must be set before InitializeAds below, which returns at once while it is false.
        shouldEnableAds = true;
        // The objects are switched on before InitializeAds, because the adapters belong to the ads
        // parent and are reached there through their instance references.
        for (GameObject* o : {adsParent.Get(), gameServicesObject.Get(), notificationObject.Get(), analyticsObject.Get()})
            if (o) o->SetActive(true);
        if (JNotification::instance) JNotification::instance->InitializeNotification();
        InitializeAds();
    }
    if (facebookObject) facebookObject->SetActive(true);
}

// Reads the file in binary mode, so its line ends arrive unchanged. An unreadable file is logged
// and gives an empty string.
std::string JAdController::ReadDefaultServerData() const {
    const std::filesystem::path path = std::filesystem::path(kAssetsDir) / defaultServerData;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        LogError("The built-in configuration text " + path.string() + " cannot be read");
        return {};
    }
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Takes the version out of the system's name. "Android OS 4.4.2 / API-19" is cut at the slash,
// loses "Android OS" and its spaces, and "4.4.2" is shortened to "4.4". That is not above 5, so
// the answer is false; "Android OS 9 / API-28" gives 9 and true.
bool JAdController::ShouldEnableAds() {
    const std::string& os = Application::operatingSystem;
    std::string piece = os.substr(0, os.find('/'));
    Log(piece);
    if (piece.find("Android OS") != std::string::npos) {
        piece.erase(piece.find("Android OS"), std::string("Android OS").size());
        std::erase(piece, ' ');
        Log(piece);
        // Three characters are enough for a number that parses: "7.1.1" becomes "7.1" and "10.0.1"
        // becomes "10.", read as 10. Texts of up to four characters, such as "12.1", stay whole.
        if (piece.size() > 4) {
            piece = piece.substr(0, 3);
            Log(piece);
        }
    }
    float version = 0;
    // A system whose name leaves no plain number, such as a desktop one, counts as allowed.
    if (!ParseVersion(piece, version)) return true;
    Log("Version Code found ");
    return version > lowestAndroidVersion;
}

void JAdController::InitializeAds() {
    // Needs both the stored acceptance and the passed system check, which can come in either
    // order. If acceptance comes first, the call from StartUp does the work; if it comes later,
    // the call through InitializeAdsAfterAgeSelection does.
    if (Prefs::GetInt(PrefKeys::IsAccepted, 0) <= 0 || !shouldEnableAds) return;
    if (Application::isEditor) Log("Ads Initializing");
    if (JUnityAds::instance) JUnityAds::instance->Initialize();
    if (JGoogleAds::instance) JGoogleAds::instance->InitializeAll();
    if (JFacebookAds::instance) JFacebookAds::instance->InitializeAll();
}

// ---- requests ----------------------------------------------------------------------------

void JAdController::ShowAd(const std::string& at, float xval, float yval) {
    StartRoutine(ShowAdAfter(at, Random::Range(xval, yval)));
}

// The page name is taken by value because the routine outlives the caller's string. The disable
// flag and the page's rule are read after the wait, so a configuration that arrives meanwhile
// applies.
Routine JAdController::ShowAdAfter(std::string at, float seconds) {
    co_await Seconds(seconds);
    ShowAd(at);
}

// Dispatch goes from the special names "loading" and "Null", through the page table, to the rule
// table. An unknown page returns without touching lastRule. Names and codes are matched
// case-sensitively.
void JAdController::ShowAd(const std::string& at) {
    if (IsAdsdisable || !adsHelper) {
        if (Application::isEditor) LogError("Can't show ads");
        return;
    }
    if (at == "loading") {
        ShowLoadingAds();
        return;
    }
    // The literal name "Null" skips the page table and runs the paced "ad" rule directly.
    if (at == "Null") {
        lastRule = "ad";
        Showad();
        return;
    }
    const std::string* value = PageValue(adsHelper->adsPages, at);
    if (!value) return;
    lastRule = *value;
    using Rule = void (JAdController::*)();
    // Built once, on the first dispatch that gets here. The code "0" maps to an empty rule, which
    // turns a page off.
    static const std::map<std::string, Rule> kRules = {
        {"c", &JAdController::Showc},
        {"mv", &JAdController::Showmv},
        {"f", &JAdController::Showf},
        {"fr", &JAdController::Showfr},
        {"u", &JAdController::Showu},
        {"ivr", &JAdController::Showivr},
        {"ui", &JAdController::Showui},
        {"ad", &JAdController::Showad},
        {"0", &JAdController::Show0},
        {"LoadingAds", &JAdController::ShowLoadingAds},
        {"DirectAds", &JAdController::ShowDirectAds},
        {"Banner", &JAdController::ShowBanner},
        {"RewardedVideo", &JAdController::ShowRewardedVideo},
    };
    if (const auto it = kRules.find(*value); it != kRules.end()) {
        (this->*(it->second))();
        return;
    }
    // Immediate interstitials in the Google-first order; "ChartBoost" first restarts the pacing.
    if (*value == "ChartBoost") previousTimeInterestitial = Time::time;
    if (*value == "Admob" || *value == "AdColony" || *value == "ChartBoost") ShowInterstitialWithPriority("Google");
}

void JAdController::ShowLoadingAds() {
    if (IsAdsdisable || !adsHelper) return;
    std::string loading = adsHelper->adsPages.loading;
    // Works on a copy, so the stored code keeps its case. "off" and "Off" both block the ad; any
    // other value, even an empty one, lets it through without a pacing check.
    std::transform(loading.begin(), loading.end(), loading.begin(), [](unsigned char c) { return std::toupper(c); });
    if (loading == "OFF") return;
    ShowInterstitialWithPriority(adsHelper->adsTiming.priorityInt);
}

void JAdController::ShowDirectAds() {
    if (IsAdsdisable || !adsHelper) return;
    ShowInterstitialWithPriority(adsHelper->adsTiming.priorityInt);
}

void JAdController::ShowBanner() {
    if (!adsHelper || !adsHelper->showBanner || IsAdsdisable || !JGoogleAds::instance) return;
    JGoogleAds::instance->ShowBanner();
}

void JAdController::HideBanner() {
    if (!adsHelper || !adsHelper->showBanner || IsAdsdisable || !JGoogleAds::instance) return;
    JGoogleAds::instance->HideBanner();
}

void JAdController::ShowRewardedVideo() {
    // The disable flag is not consulted here. A page rule leading here has already passed that
    // check in ShowAd, while a direct request depends on the configuration's rewarded switch.
    if (!adsHelper || !adsHelper->showRewardedVideo || !JAllCalls::instance || !AdsDataHelper::instance) return;
    ShowRewardedVideoWithPriority(adsHelper->adsTiming.priorityReward);
}

// Restarts the gap that Showf, Showui, Showmv, Showfr and Showivr measure.
void JAdController::SetIVRTimer() { previousTimeRewardedOrIVR = Time::time; }

void JAdController::AddPushWoosh() {
    // Takes effect once: from level 3 on the flag is set to 1, and later calls then find it above
    // 0. A level that was never stored counts as 0.
    if (Prefs::GetInt(PrefKeys::Level, 0) > 2 && Prefs::GetInt(PrefKeys::OnTimeAdd, 0) <= 0)
        Prefs::SetInt(PrefKeys::OnTimeAdd, 1);
}

// ---- rules -------------------------------------------------------------------------------

bool JAdController::Due(int seconds, float timer, float now) {
    // With a gap of 120 and a timer set at second 50, second 130 leaves 40 and is too early;
    // second 170 leaves 0 and is due.
    currentTime = static_cast<float>(seconds) - (now - timer);
    return currentTime <= 0;
}

// Like the other paced rules, this reads adsHelper unchecked. ShowAd has tested it before
// dispatching, so a direct caller must make sure it is set.
void JAdController::Showc() {
    const float now = Time::time;
    if (!Due(adsHelper->adsTiming.interstitial, previousTimeInterestitial, now)) return;
    ShowInterstitialWithPriority("Chartboost");
    previousTimeSkipVideo = now;
}

void JAdController::Showad() {
    const float now = Time::time;
    if (!Due(adsHelper->adsTiming.interstitial, previousTimeInterestitial, now)) return;
    ShowInterstitialWithPriority("Google");
    // The gap restarts even if no network showed an ad, so a failed attempt is not repeated on the
    // next request.
    previousTimeInterestitial = now;
}

void JAdController::Showf() {
    if (!Due(adsHelper->adsTiming.interstitial, previousTimeRewardedOrIVR, Time::time)) return;
    ShowInterstitialWithPriority("Facebook");
}

// Combines the interstitial gap with the timer shared by the video and rotation rules, so an ad
// from one of those also delays this one.
void JAdController::Showui() {
    const float now = Time::time;
    if (!Due(adsHelper->adsTiming.interstitial, previousTimeRewardedOrIVR, now)) return;
    ShowInterstitialWithPriority("Unity");
    previousTimeRewardedOrIVR = now;
}

void JAdController::Showmv() {
    const float now = Time::time;
    if (!Due(adsHelper->adsTiming.video, previousTimeRewardedOrIVR, now)) return;
    ShowSkipVideoWithPriority("Unity");
    previousTimeRewardedOrIVR = now;
}

void JAdController::Showu() {
    const float now = Time::time;
    if (!Due(adsHelper->adsTiming.video, previousTimeSkipVideo, now)) return;
    ShowSkipVideoWithPriority("Unity");
    previousTimeRewardedOrIVR = now;
}

void JAdController::Showfr() {
    if (!Due(adsHelper->adsTiming.video, previousTimeRewardedOrIVR, Time::time)) return;
    ShowRewardedVideoWithPriority("Facebook");
}

// Rotates through interstitial, skippable video and rewarded video, one step per due call. With a
// gap of 120 and the timer at 0, a call at second 130 asks for an interstitial, one at 200 is too
// early, and one at 260 asks for a skippable video.
void JAdController::Showivr() {
    // A count of 0 is treated as the first step. Any other value outside 1 to 3 turns the rule
    // off.
    if (currentIVRCount == 0) currentIVRCount = 1;
    if (currentIVRCount < 1 || currentIVRCount > 3) return;
    const float now = Time::time;
    if (!Due(adsHelper->adsTiming.interstitial, previousTimeRewardedOrIVR, now)) return;
    switch (currentIVRCount) {
        case 1:
            ShowInterstitialWithPriority(adsHelper->adsTiming.priorityInt);
            currentIVRCount = 2;
            break;
        case 2:
            ShowSkipVideoWithPriority(adsHelper->adsTiming.priorityVideo);
            currentIVRCount = 3;
            break;
        default:
            // Goes through the public request, so the configuration's rewarded switch applies. The
            // rotation and the timer move on even when that switch is off.
            ShowRewardedVideo();
            currentIVRCount = 1;
            break;
    }
    previousTimeRewardedOrIVR = now;
}

// ---- network order -----------------------------------------------------------------------

void JAdController::ShowInterstitialWithPriority(const std::string& id) { Try(id, Ask::Interstitial); }
void JAdController::ShowSkipVideoWithPriority(const std::string& id) { Try(id, Ask::SkipVideo); }
void JAdController::ShowRewardedVideoWithPriority(const std::string& id) { Try(id, Ask::Rewarded); }

// Asks the networks one after another and stops at the first that reports an ad. For "Unity", if
// Unity has none and Google shows one, tried holds unity and google, shown is google, and Facebook
// is never asked.
void JAdController::Try(const std::string& id, Ask ask) {
    static const std::vector<std::string> kFacebookFirst = {"facebook", "google", "unity"};
    static const std::vector<std::string> kUnityFirst = {"unity", "google", "facebook"};
    static const std::vector<std::string> kGoogleFirst = {"google", "unity", "facebook"};
    // Only the exact texts "Facebook" and "Unity" change the order. Anything else, including
    // "Chartboost", "unity" or an empty priority, takes the Google-first order.
    const auto& order = id == "Facebook" ? kFacebookFirst : id == "Unity" ? kUnityFirst : kGoogleFirst;
    // Cleared before the loop, so an attempt that ends early leaves no result from the one before.
    lastAttempt = {ask == Ask::Interstitial ? "interstitial" : ask == Ask::SkipVideo ? "video" : "rewarded", {}, ""};
    for (const std::string& network : order) {
        // The first missing network ends the attempt; later ones are not tried.
        bool shown = false;
        if (network == "google") {
            if (!JGoogleAds::instance) return;
            // Noted after the instance check, so a missing network does not appear among those
            // asked.
            lastAttempt.tried.push_back(network);
            JGoogleAds& g = *JGoogleAds::instance;
            shown = ask == Ask::Interstitial ? g.ShowInterstitialAd()
                    : ask == Ask::SkipVideo  ? g.ShowSkipVideo()
                                             : g.ShowRewardedVideo();
        } else if (network == "unity") {
            if (!JUnityAds::instance) return;
            lastAttempt.tried.push_back(network);
            JUnityAds& u = *JUnityAds::instance;
            shown = ask == Ask::Interstitial ? u.ShowInterstitialAd()
                    : ask == Ask::SkipVideo  ? u.ShowSkipVideoAd()
                                             : u.ShowRewardedVideo();
        } else {
            if (!JFacebookAds::instance || !JFacebook::instance) return;
            lastAttempt.tried.push_back(network);
            JFacebookAds& f = *JFacebookAds::instance;
            // For a skippable video this network is asked for an interstitial instead.
            shown = ask == Ask::Rewarded ? f.ShowRewardedVideo() : f.ShowInterstitialAd();
        }
        if (shown) {
            lastAttempt.shown = network;
            return;
        }
    }
}
