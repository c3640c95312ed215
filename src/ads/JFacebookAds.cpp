/*
 * Loads and shows one interstitial and one rewarded video from the "facebook" sandbox network.
 * InitializeAll must run first, since the load methods refuse until isInitialize is set. A load
 * attaches callbacks that keep the loading and loaded flags; a show request uses up a loaded ad,
 * or else asks for a load and answers false, so the caller has to ask again later. Closing an ad
 * releases its handle, and a completed rewarded video pays through JAllCalls.
 */
#include "ads/JFacebookAds.h"

#include "ads/JAds.h"
#include "platform/FieldCodecs.h"
#include "platform/Log.h"
#include "services/JAllCalls.h"

ZELVO_COMPONENT(JFacebookAds);

void JFacebookAds::Describe(Fields<JFacebookAds>& f) {
    f.message("InitializeAll", &JFacebookAds::InitializeAll)
        .message("LoadInterstitial", &JFacebookAds::LoadInterstitial)
        .message("LoadRewardedVideo", &JFacebookAds::LoadRewardedVideo)
        .message("ShowInterstitialAd", &JFacebookAds::ShowInterstitialAd)
        .message("ShowRewardedVideo", &JFacebookAds::ShowRewardedVideo);
}

namespace {
// Inclusive: age 13 still counts as a child, 14 does not.
constexpr int kChildAge = 13;
constexpr float kReloadAfterReward = 2;
}  // namespace

void JFacebookAds::Awake() { instance = this; }

void JFacebookAds::OnDestroy() {
    if (interstitialAd) interstitialAd->Release();
    if (!rewardedVideoAd) return;
    rewardedVideoAd->Release();
    rewardedVideoAd = nullptr;
    Log("RewardedVideoAdTest was destroyed!");
}

bool JFacebookAds::Child() { return JAllCalls::GetAge() <= kChildAge; }

SandboxAdNetwork& JFacebookAds::Network() const { return SandboxAdNetwork::Get("facebook"); }

void JFacebookAds::InitializeAll() {
    if (isInitialize) return;
    // Set before the child test, so a child audience also counts as initialized and repeated calls
    // return early; the load methods test the age again and refuse by themselves.
    isInitialize = true;
    if (Child()) return;
    Network().Initialize(JAds::facebookInterestitialPlacementId);
    LoadInterstitial();
    LoadRewardedVideo();
}

void JFacebookAds::LoadInterstitial() {
    // One ad at a time: no new request while one is on its way or one is waiting to be shown.
    if (!isInitialize || Child() || isLoadingInt || isLoadedInt) return;
    isLoadingInt = true;
    if (interstitialAd) interstitialAd->Release();
    interstitialAd = Network().Load(SandboxAdKind::Interstitial, JAds::facebookInterestitialPlacementId, false);
    // The callbacks may fire after this component is gone, so they hold a Ref and test it before
    // touching any member.
    const Ref<JFacebookAds> self(this);
    SandboxAdListener& l = interstitialAd->listener;
    l.onLoaded = [self] {
        if (!self) return;
        Log("Interstitial ad loaded.");
        self->didCloseInt = false;
        self->isLoadingInt = false;
        self->isLoadedInt = true;
    };
    l.onFailed = [self](const std::string& error) {
        if (!self) return;
        self->isLoadingInt = false;
        Log("Interstitial ad failed to load with error: " + error);
    };
    l.onClosed = [self](bool) {
        if (!self) return;
        self->didCloseInt = true;
        // Released; the next show request loads again.
        self->interstitialAd->Release();
        self->interstitialAd = nullptr;
    };
}

void JFacebookAds::LoadRewardedVideo() {
    if (!isInitialize || Child() || isLoading || isLoaded) return;
    isLoading = true;
    if (rewardedVideoAd) rewardedVideoAd->Release();
    rewardedVideoAd = Network().Load(SandboxAdKind::Rewarded, JAds::facebookRewardPlacementId, false);
    const Ref<JFacebookAds> self(this);
    SandboxAdListener& l = rewardedVideoAd->listener;
    l.onLoaded = [self] {
        if (!self) return;
        self->isLoading = false;
        Log("RewardedVideo ad loaded.");
        self->isLoaded = true;
        self->didClose = false;
    };
    l.onFailed = [self](const std::string& error) {
        if (!self) return;
        self->isLoading = false;
        self->isLoaded = false;
        Log("RewardedVideo ad failed to load with error: " + error);
    };
    l.onOpened = [] { Log("RewardedVideo ad logged impression."); };
    l.onCompleted = [self] {
        if (!self) return;
        Log("Rewarded Ad completed.");
        JAllCalls::CallBackVideo();
        // Tested again because the payout runs other code, which may have destroyed this
        // component.
        if (self) self->Invoke("LoadRewardedVideo", kReloadAfterReward);
    };
    l.onClosed = [self](bool) {
        if (!self) return;
        Log("Rewarded video ad did close.");
        self->didClose = true;
        self->rewardedVideoAd->Release();
        self->rewardedVideoAd = nullptr;
    };
}

bool JFacebookAds::ShowInterstitialAd() {
    isShownedInterstitial = false;
    if (isLoadedInt) {
        // Cleared before the show, so that if the show fails the LoadInterstitial below is not
        // turned away by its isLoadedInt test.
        isLoadedInt = false;
        if (interstitialAd && Network().Show(interstitialAd)) {
            isShownedInterstitial = true;
            return true;
        }
    }
    LoadInterstitial();
    return false;
}

bool JFacebookAds::ShowRewardedVideo() {
    isShownedRewarded = false;
    if (isLoaded) {
        isLoaded = false;
        if (rewardedVideoAd && Network().Show(rewardedVideoAd)) {
            isShownedRewarded = true;
            return true;
        }
    }
    LoadRewardedVideo();
    return false;
}
