/*
 * Requests and shows interstitials, skippable videos, rewarded videos and a banner from the
 * "google" sandbox network. InitializeAll sets up the network, copies the ids from JAds and starts
 * the first interstitial and rewarded loads; the skippable video waits for its first show request.
 * The show methods of the three full-screen formats show a loaded ad, or answer false and start a
 * load unless one is already running. The banner differs: once requested, it appears by itself as
 * soon as it has loaded.
 */
#include "ads/JGoogleAds.h"

#include "ads/JAds.h"
#include "platform/FieldCodecs.h"
#include "platform/Log.h"
#include "platform/SandboxAdScreen.h"
#include "services/JAllCalls.h"

ZELVO_COMPONENT(JGoogleAds);

void JGoogleAds::Describe(Fields<JGoogleAds>& f) {
    f.message("InitializeAll", &JGoogleAds::InitializeAll)
        .message("ShowInterstitialAd", &JGoogleAds::ShowInterstitialAd)
        .message("ShowSkipVideo", &JGoogleAds::ShowSkipVideo)
        .message("ShowRewardedVideo", &JGoogleAds::ShowRewardedVideo)
        .message("ShowBanner", &JGoogleAds::ShowBanner)
        .message("HideBanner", &JGoogleAds::HideBanner);
}

namespace {
// Inclusive: 13 counts as a child, 14 does not.
constexpr int kChildAge = 13;
}

void JGoogleAds::Awake() { instance = this; }

void JGoogleAds::OnDestroy() {
    // Takes the handles' addresses so the loop works on the members themselves and not on copies;
    // empty ones are skipped.
    for (SandboxAdHandle* ad : {&interstitial, &interstitialSkipVideo, &rewardBasedVideo, &bannerView})
        if (*ad) (*ad)->Release();
}

SandboxAdNetwork& JGoogleAds::Network() const { return SandboxAdNetwork::Get("google"); }

// Every request of a child audience carries the child-directed tag.
bool JGoogleAds::Child() { return JAllCalls::GetAge() <= kChildAge; }

void JGoogleAds::InitializeAll() {
    appId = JAds::googleAndroidAppId;
    Network().Initialize(appId);
    initialized_ = true;
    interstitialUnityId = JAds::googleAndroidInterestitialId;
    rewardedUnitId = JAds::googleAndroidRewardedVideoId;
    bannerId = JAds::googleAndroidBannerId;
    // The ids must be copied before these two loads, which read them from the members.
    InitializeInterstisial();
    InitializeRewardedVideo();
}

void JGoogleAds::InitializeInterstisial() {
    // A show request can come here after a failed load with the old handle still held, so it is
    // released before being replaced.
    if (interstitial) interstitial->Release();
    interstitial = Network().Load(SandboxAdKind::Interstitial, interstitialUnityId, Child());
    const Ref<JGoogleAds> self(this);
    interstitial->listener.onLoaded = [self] { if (self) self->isInterstitialAdLoading = false; };
    interstitial->listener.onFailed = [self](const std::string&) { if (self) self->isInterstitialAdLoading = false; };
    interstitial->listener.onClosed = [self](bool) {
        if (!self) return;
        // No reload here: the next show request starts one.
        self->interstitial->Release();
        self->interstitial = nullptr;
        self->isInterstitialAdLoading = false;
    };
    // Cleared by the loaded, failed and closed callbacks; until then ShowInterstitialAd does not
    // ask for a second ad.
    isInterstitialAdLoading = true;
}

void JGoogleAds::InitializeSkipVideo() {
    if (interstitialSkipVideo) interstitialSkipVideo->Release();
    // Takes its id straight from JAds, so it does not depend on InitializeAll having copied one.
    interstitialSkipVideo = Network().Load(SandboxAdKind::SkipVideo, JAds::googleAndroidvideoId, Child());
    const Ref<JGoogleAds> self(this);
    interstitialSkipVideo->listener.onLoaded = [self] { if (self) self->isSkipVideoAdLoading = false; };
    interstitialSkipVideo->listener.onFailed = [self](const std::string&) { if (self) self->isSkipVideoAdLoading = false; };
    interstitialSkipVideo->listener.onClosed = [self](bool) {
        if (!self) return;
        self->interstitialSkipVideo->Release();
        self->interstitialSkipVideo = nullptr;
        self->isSkipVideoAdLoading = false;
    };
    isSkipVideoAdLoading = true;
}

void JGoogleAds::InitializeRewardedVideo() {
    // One rewarded object for the whole network: a new load replaces the ad behind it.
    if (rewardBasedVideo) rewardBasedVideo->Release();
    rewardBasedVideo = Network().Load(SandboxAdKind::Rewarded, rewardedUnitId, Child());
    rewardedSubscribed_ = true;
    const Ref<JGoogleAds> self(this);
    SandboxAdListener& l = rewardBasedVideo->listener;
    l.onLoaded = [self] {
        if (!self) return;
        self->isRewardedVideoLoading = false;
        Log("HandleRewardBasedVideoLoaded event received");
    };
    l.onFailed = [self](const std::string& message) {
        if (!self) return;
        self->isRewardedVideoLoading = false;
        Log("HandleRewardBasedVideoFailedToLoad event received with message: " + message);
    };
    l.onOpened = [] {
        Log("HandleRewardBasedVideoOpened event received");
        Log("HandleRewardBasedVideoStarted event received");
    };
    // The payout hangs on completion; closing only logs. The handle is kept after closing and
    // released by the next load.
    l.onCompleted = [] { JAllCalls::CallBackVideo(); };
    l.onClosed = [](bool) { Log("HandleRewardBasedVideoClosed event received"); };
    isRewardedVideoLoading = true;
}

// With no ad held, a first call starts a load and returns false, a second during the load just
// returns false, and one after it has loaded shows the ad.
bool JGoogleAds::ShowInterstitialAd() {
    if (interstitial && interstitial->IsLoaded()) return Network().Show(interstitial);
    if (!isInterstitialAdLoading) InitializeInterstisial();
    return false;
}

bool JGoogleAds::ShowSkipVideo() {
    if (interstitialSkipVideo && interstitialSkipVideo->IsLoaded()) return Network().Show(interstitialSkipVideo);
    if (!isSkipVideoAdLoading) InitializeSkipVideo();
    return false;
}

bool JGoogleAds::ShowRewardedVideo() {
    // Never initialized: the SDK would raise; the answer is simply no.
    if (!initialized_) return false;
    if (rewardBasedVideo && rewardBasedVideo->IsLoaded()) return Network().Show(rewardBasedVideo);
    if (!isRewardedVideoLoading) InitializeRewardedVideo();
    return false;
}

void JGoogleAds::ShowBanner() {
    // A banner that found no ad asks again, as the SDK's refresh would.
    if (bannerView && bannerView->state != SandboxAd::State::Failed) {
        // A banner still loading needs nothing here, since its onLoaded callback shows it.
        if (bannerView->IsLoaded()) SandboxAdScreen::ShowBanner(bannerView);
        return;
    }
    RequestBanner();
}

void JGoogleAds::RequestBanner() {
    if (bannerView) bannerView->Release();
    bannerView = Network().Load(SandboxAdKind::Banner, bannerId, Child());
    const Ref<JGoogleAds> self(this);
    bannerView->listener.onLoaded = [self] {
        if (!self) return;
        Log("HandleAdLoaded event received");
        // Once loaded the SDK shows the banner at the bottom.
        self->Network().Show(self->bannerView);
    };
    bannerView->listener.onFailed = [](const std::string& message) {
        Log("HandleFailedToReceiveAd event received with message: " + message);
    };
}

void JGoogleAds::HideBanner() {
    // Keeps bannerView, so a later ShowBanner can put a loaded banner back without a new request.
    if (bannerView) SandboxAdScreen::HideBanner();
}
