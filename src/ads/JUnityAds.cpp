/*
 * Shows rewarded, skippable and display ads by placement name on the "unity" sandbox network.
 * Initialize picks the game id by age and asks the network to keep three placements loaded, so the
 * show methods only test readiness and never load an ad themselves. Show requests that arrive
 * before initialization trigger it; only the rewarded one then goes on in the same call. A
 * finished rewarded video pays through JAllCalls.
 */
#include "ads/JUnityAds.h"

#include "ads/JAdController.h"
#include "ads/JAds.h"
#include "platform/FieldCodecs.h"
#include "platform/SandboxAdNetwork.h"
#include "services/JAllCalls.h"

ZELVO_COMPONENT(JUnityAds);

void JUnityAds::Describe(Fields<JUnityAds>& f) {
    f.field("zoneId", &JUnityAds::zoneId)
        .field("zoneIdNonRewarded", &JUnityAds::zoneIdNonRewarded)
        .message("Initialize", &JUnityAds::Initialize)
        .message("ShowRewardedVideo", &JUnityAds::ShowRewardedVideo)
        .message("ShowInterstitialAd", &JUnityAds::ShowInterstitialAd)
        .message("ShowSkipVideoAd", &JUnityAds::ShowSkipVideoAd);
}

namespace {
// The limit itself is included: 13 is a child, 14 is not.
constexpr int kChildAge = 13;
constexpr const char* kDefaultPlacement = "video";
constexpr const char* kDisplayPlacement = "display";

SandboxAdNetwork& Network() { return SandboxAdNetwork::Get("unity"); }
}  // namespace

void JUnityAds::Awake() { instance = this; }

void JUnityAds::Initialize() {
    if (isInitialized) return;
    isInitialized = true;
    if (!JAdController::shouldEnableAds) return;
    const bool child = JAllCalls::GetAge() <= kChildAge;
    gameId = child ? JAds::unityAndroidIdKids : JAds::unityAndroidId;
    Network().Initialize(gameId);
    // Placements are registered under the names held at this moment; changing zoneId later would
    // ask for a placement that was not set up here.
    Network().AutoLoad(zoneId, SandboxAdKind::Rewarded, child);
    Network().AutoLoad(zoneIdNonRewarded, SandboxAdKind::SkipVideo, child);
    Network().AutoLoad(kDisplayPlacement, SandboxAdKind::Interstitial, child);
}

bool JUnityAds::ShowRewardedVideo() {
    if (!isInitialized) Initialize();
    // The rewarded placement itself must be ready too, or "shown" would be a false answer.
    if (!Network().IsReady(kDefaultPlacement) || !Network().IsReady(zoneId)) return false;
    isRewarded = true;
    return Network().ShowPlacement(zoneId, [](bool finished) {
        // Skipped or failed videos pay nothing.
        if (finished) JAllCalls::CallBackVideo();
    });
}

bool JUnityAds::ShowInterstitialAd() {
    if (!isInitialized) {
        Initialize();
        // The placements have only just been requested, so the answer is no and the caller has to
        // ask again.
        return false;
    }
    isRewarded = false;
    return Network().IsReady(kDisplayPlacement) && Network().ShowPlacement(kDisplayPlacement, nullptr);
}

bool JUnityAds::ShowSkipVideoAd() {
    if (!isInitialized) {
        Initialize();
        return false;
    }
    isRewarded = false;
    // The null callback means no payout for this video.
    return Network().IsReady(zoneIdNonRewarded) && Network().ShowPlacement(zoneIdNonRewarded, nullptr);
}

void JUnityAds::ShowAds() {
    if (!isInitialized) {
        Initialize();
        return;
    }
    isRewarded = false;
    if (!isReadyAds()) {
        if (JAdController::instance) JAdController::instance->ShowDirectAds();
        return;
    }
    Network().ShowPlacement(zoneId, nullptr);
}

void JUnityAds::GiveRewards() {
    isRewarded = true;
    ShowRewardedVideo();
}

bool JUnityAds::isReadyAds() { return Network().IsReady(kDefaultPlacement); }
