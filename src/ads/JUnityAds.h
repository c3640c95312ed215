#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/FieldDecl.h"
#include "platform/Ref.h"

// The Unity Ads network's adapter. Its SDK keeps the placements "rewardedVideo", "video" and
// "display" loaded by itself once initialized.
class JUnityAds : public Component {
public:
    static inline Ref<JUnityAds> instance;

    std::string zoneId = "rewardedVideo";
    std::string zoneIdNonRewarded = "video";
    std::string gameId;
    bool isInitialized = false;
    bool isRewarded = false;

    void Awake() override;

    void Initialize();
    bool ShowRewardedVideo();
    bool ShowInterstitialAd();
    bool ShowSkipVideoAd();
    void ShowAds();
    void GiveRewards();
    bool isReadyAds();

    static void Describe(Fields<JUnityAds>& f);
};
