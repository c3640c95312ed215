#include "ads/JAdController.h"

ZELVO_COMPONENT(JAdController);
ZELVO_RESET_STATICS(JAdController::IsAdsdisable);

void JAdController::Awake() { instance = this; }

// The placement rules, pacing and network order arrive with the ad networks;
// until then every request shows nothing.
void JAdController::ShowAd(const std::string&, float, float) {}
void JAdController::ShowLoadingAds() {}
void JAdController::ShowDirectAds() {}
void JAdController::ShowBanner() {}
void JAdController::HideBanner() {}
void JAdController::ShowRewardedVideo() {}
