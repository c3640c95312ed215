/*
 * Holds a handle per ad format and, for the full-screen ones, a loading flag that keeps show
 * requests from asking twice. The handles are owned here: the .cpp releases one before loading its
 * successor, and OnDestroy releases those left.
 */
#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/FieldDecl.h"
#include "platform/Ref.h"
#include "platform/SandboxAdNetwork.h"

// The Google network's adapter: keeps an interstitial, an interstitial video (the skippable
// video) and a rewarded video loaded on demand, and the bottom banner.
class JGoogleAds : public Component {
public:
    static inline Ref<JGoogleAds> instance;

    std::string appId;
    std::string bannerId;
    std::string interstitialUnityId;
    std::string rewardedUnitId;
    SandboxAdHandle bannerView;
    // True from the request until the ad has loaded or failed.
    bool isInterstitialAdLoading = false;
    SandboxAdHandle interstitial;
    SandboxAdHandle rewardBasedVideo;
    bool isRewardedVideoLoading = false;
    SandboxAdHandle interstitialSkipVideo;
    bool isSkipVideoAdLoading = false;

    void Awake() override;
    void OnDestroy() override;

    void InitializeAll();
    void InitializeInterstisial();
    void InitializeSkipVideo();
    void InitializeRewardedVideo();
    bool ShowInterstitialAd();
    bool ShowSkipVideo();
    bool ShowRewardedVideo();
    void ShowBanner();
    void HideBanner();
    void RequestBanner();
    // Empty bodies: the banner is created in RequestBanner and the rewarded video in
    // InitializeRewardedVideo.
    void CreateBanner() {}
    void LoadRewardedVideo() {}

    static void Describe(Fields<JGoogleAds>& f);

private:
    bool initialized_ = false;
    bool rewardedSubscribed_ = false;
    SandboxAdNetwork& Network() const;
    static bool Child();
};
