/*
 * Puts promo pages on an overlay with its own canvas and camera, and takes them off again.
 * Typically a show request tests the configuration and the promo components' ready flags, then
 * HideAllToShow clears the overlay, the page is activated, OpenOverlay turns canvas and camera
 * back on, and Counted tallies the page. Hiding must come before opening, because it switches off
 * the same canvas and camera. isShowing marks an open page and is cleared by a delayed call after
 * HideAll.
 */
#include "ads/JAdsHandler.h"

#include "ads/AdsDataHelper.h"
#include "ads/JAdController.h"
#include "platform/FieldCodecs.h"
#include "platform/GameObject.h"
#include "platform/RectTransform.h"
#include "platform/Time.h"
#include "promo/BigAd2017.h"
#include "promo/JMoreGameList.h"
#include "promo/PromoSources.h"
#include "promo/SmallAd2017.h"

ZELVO_COMPONENT(JAdsHandler);

// Binds fields and methods to string names. HideAll schedules ResetIsShowing by its name, so that
// string must match the one registered here.
void JAdsHandler::Describe(Fields<JAdsHandler>& f) {
    f.field("canvas_Ads", &JAdsHandler::canvas_Ads).field("jFacebook", &JAdsHandler::jFacebook)
     .field("adsParent", &JAdsHandler::adsParent).field("gameServices", &JAdsHandler::gameServices)
     .field("notifcation", &JAdsHandler::notifcation).field("firebaseManager", &JAdsHandler::firebaseManager)
     .field("exitPage", &JAdsHandler::exitPage).field("bigAd", &JAdsHandler::bigAd)
     .field("smallAd", &JAdsHandler::smallAd).field("camera_Ads", &JAdsHandler::camera_Ads)
     .field("exitpage2", &JAdsHandler::exitpage2).field("freeCreditPage", &JAdsHandler::freeCreditPage)
     .field("newsAdsAvailable", &JAdsHandler::newsAdsAvailable)
     .field("newsAdsUnAvailable", &JAdsHandler::newsAdsUnAvailable)
     .field("moreGameContent", &JAdsHandler::moreGameContent)
     .field("exitPageInfoContent", &JAdsHandler::exitPageInfoContent)
     .message("ShowCBannerAds", &JAdsHandler::ShowCBannerAds)
     .message("ShowCBigAds", &JAdsHandler::ShowCBigAds)
     .message("ShowNewsAds", &JAdsHandler::ShowNewsAds)
     .message("ShowMoreGame", &JAdsHandler::ShowMoreGame)
     .message("HideAll", &JAdsHandler::HideAll)
     .message("ShowExitPage", &JAdsHandler::ShowExitPage)
     .message("ShowExitPage2", &JAdsHandler::ShowExitPage2)
     .message("ShowFreeCredit", &JAdsHandler::ShowFreeCredit)
     .message("HideBanner", &JAdsHandler::HideBanner)
     .message("OnCloseBigAd", &JAdsHandler::OnCloseBigAd)
     .message("OnCloseNewsAds", &JAdsHandler::OnCloseNewsAds)
     .message("OnShowInfoExitPage", &JAdsHandler::OnShowInfoExitPage)
     .message("SetInfoContentVisibilityTo", &JAdsHandler::SetInfoContentVisibilityTo)
     .message("OpenAppStore", &JAdsHandler::OpenAppStore)
     .message("OpenUrl", &JAdsHandler::OpenUrl)
     .message("ChangePositionOfCBanner", &JAdsHandler::ChangePositionOfCBanner)
     .message("ResetIsShowing", &JAdsHandler::ResetIsShowing);
}

namespace {
// Pages are optional: an unset reference is skipped, so callers can pass it without a test of
// their own.
void SetActive(const Ref<GameObject>& obj, bool value) {
    if (obj) obj->SetActive(value);
}

bool ExitGameShows() { return PromoSources::Config() && PromoSources::Config()->exitGame.showAds; }
}  // namespace

void JAdsHandler::Awake() {
    instance = this;
    _bigAd2017 = GetComponent<BigAd2017>();
    _smallAd2017 = GetComponent<SmallAd2017>();
    _moreGame2017 = GetComponent<JMoreGameList>();
}

// Callers reach this only after their checks have passed, so a refused request adds nothing to the
// tally.
void JAdsHandler::Counted(const char* page) { ++PromoSources::pagesShown[page]; }

void JAdsHandler::OpenOverlay() {
    if (canvas_Ads) canvas_Ads->SetEnabled(true);
    SetActive(camera_Ads, true);
    isShowing = true;
}

// Clears the overlay for the next page, the ad controller's banner included. isShowing stays as it
// was: OpenOverlay sets it and ResetIsShowing clears it.
void JAdsHandler::HideAllToShow() {
    HideBanner();
    for (const auto& obj : moreGameContent) SetActive(obj, false);
    SetActive(smallAd, false);
    SetActive(bigAd, false);
    SetActive(exitPage, false);
    SetActive(exitpage2, false);
    SetActive(camera_Ads, false);
    if (canvas_Ads) canvas_Ads->SetEnabled(false);
    SetActive(newsAdsUnAvailable, false);
    SetActive(newsAdsAvailable, false);
}

void JAdsHandler::ShowExitPage() {
    if (!_moreGame2017 || !_moreGame2017->isExitPicReady || !ExitGameShows()) return;
    HideAllToShow();
    SetActive(exitPage, true);
    OpenOverlay();
    Counted("exitPage");
}

void JAdsHandler::ShowExitPage2() {
    if (!_moreGame2017 || !_moreGame2017->isMoreGameReady || !ExitGameShows()) return;
    HideAllToShow();
    SetActive(exitpage2, true);
    OpenOverlay();
    Counted("exitPage2");
}

// Opens in either case: without an available ad the player gets the newsAdsUnAvailable panel, and
// the tally goes under a separate key.
void JAdsHandler::ShowNewsAds() {
    HideAllToShow();
    OpenOverlay();
    const bool available = IsNewsAdsAvailable();
    SetActive(available ? newsAdsAvailable : newsAdsUnAvailable, true);
    Counted(available ? "newsAds" : "newsAdsUnavailable");
}

// The null tests on config and _bigAd2017 come before their use, and ShowCBigAds relies on this
// result when it calls _bigAd2017 without a test.
bool JAdsHandler::IsNewsAdsAvailable() {
    const AdsDataHelper* config = PromoSources::Config();
    return config && !config->moreGameList.empty() && config->bigAdGame.showAds && _bigAd2017 && _bigAd2017->canShow;
}

bool JAdsHandler::CanShowNewsAds() { return IsNewsAdsAvailable(); }

bool JAdsHandler::ShowCBigAds() {
    if (!IsNewsAdsAvailable()) return false;
    // Stamped only after the availability test, so a refused request leaves the controller's timer
    // alone.
    if (JAdController::instance) JAdController::instance->previousTimeRewardedOrIVR = Time::time;
    HideAllToShow();
    _bigAd2017->ShowBigAd();
    SetActive(bigAd, true);
    OpenOverlay();
    Counted("bigAd");
    return true;
}

// Only the first entry's showAds decides, and the empty test must stay ahead of front(). With a
// first entry set to false and a second set to true the answer is false, and ShowMoreGame opens
// the developer page instead.
bool JAdsHandler::CanshowMoreGames() {
    const AdsDataHelper* config = PromoSources::Config();
    return _moreGame2017 && _moreGame2017->isMoreGameReady && config && !config->moreGameList.empty() &&
           config->moreGameList.front().showAds;
}

void JAdsHandler::ShowMoreGame() {
    if (!CanshowMoreGames()) {
        PromoSources::OpenLink(PromoSources::DeveloperPage());
        return;
    }
    HideAllToShow();
    for (const auto& obj : moreGameContent) SetActive(obj, true);
    OpenOverlay();
    Counted("moreGames");
}

void JAdsHandler::ShowCBannerAds() {
    if (!_smallAd2017 || !_smallAd2017->canShow || !PromoSources::Config() || !PromoSources::Config()->showCBanner) return;
    // Also hides the controller's banner, so the two banners do not stand on screen together.
    HideAllToShow();
    SetActive(smallAd, true);
    // The banner sits above the game without counting as an open page.
    if (canvas_Ads) canvas_Ads->SetEnabled(true);
    SetActive(camera_Ads, true);
    Counted("smallBanner");
}

void JAdsHandler::ShowFreeCredit() {
    SetActive(freeCreditPage, true);
    OpenOverlay();
    Counted("freeCredit");
}

void JAdsHandler::HideAll() {
    for (const auto& obj : moreGameContent) SetActive(obj, false);
    SetActive(smallAd, false);
    if (_smallAd2017) _smallAd2017->DeTween();
    SetActive(bigAd, false);
    SetActive(exitPage, false);
    // Closed with the canvas, these would come back beneath the free-credit page, which opens
    // the canvas without hiding anything first.
    SetActive(exitpage2, false);
    SetActive(newsAdsAvailable, false);
    SetActive(newsAdsUnAvailable, false);
    SetActive(camera_Ads, false);
    if (canvas_Ads) canvas_Ads->SetEnabled(false);
    SetActive(freeCreditPage, false);
    // isShowing stays true for a moment after the pages are gone, so code that reads it still sees
    // an open page until the delayed call runs.
    Invoke("ResetIsShowing", 0.25f);
}

void JAdsHandler::HideBanner() {
    if (JAdController::instance) JAdController::instance->HideBanner();
}

// The first close while canclickable is true opens closeUrl and leaves the page up; noOfTimeClose
// goes from 0 to 1, so the next close reaches HideAll. Nothing in this class sets the counter
// back. While canclickable is false a close hides the page at once.
void JAdsHandler::OnCloseBigAd() {
    if (noOfTimeClose <= 0 && _bigAd2017 && _bigAd2017->canclickable) {
        ++noOfTimeClose;
        PromoSources::OpenLink(closeUrl);
        return;
    }
    HideAll();
}

void JAdsHandler::OnCloseNewsAds() { HideAllToShow(); }

// Toggles the whole list by the state of its first object. An unset first entry counts as hidden,
// so the others are shown.
void JAdsHandler::OnShowInfoExitPage() {
    if (exitPageInfoContent.empty()) return;
    const GameObject* first = exitPageInfoContent.front().Get();
    SetInfoContentVisibilityTo(!first || !first->activeInHierarchy());
}

void JAdsHandler::SetInfoContentVisibilityTo(bool val) {
    for (const auto& obj : exitPageInfoContent) SetActive(obj, val);
}

void JAdsHandler::OpenAppStore() { PromoSources::OpenLink(PromoSources::AppStorePage()); }

void JAdsHandler::OpenUrl(const std::string& url) { PromoSources::OpenLink(url); }

void JAdsHandler::ChangePositionOfCBanner(const std::string& type) {
    // Both accepted words lead to the same position; any other text leaves the banner where it is.
    if (type != "Fail" && type != "Com") return;
    if (!_smallAd2017 || !_smallAd2017->adPic) return;
    if (auto* rt = _smallAd2017->adPic->gameObject->GetComponent<RectTransform>()) rt->anchoredPosition = {115, -47};
}

void JAdsHandler::ResetIsShowing() { isShowing = false; }
