/*
 * Each format has a handle plus loading and loaded flags that load and show requests share:
 * loading runs from request to answer, and loaded from a successful answer until a show attempt
 * uses the ad up.
 */
#pragma once

#include "platform/Component.h"
#include "platform/FieldDecl.h"
#include "platform/Ref.h"
#include "platform/SandboxAdNetwork.h"

// The Facebook network's adapter: one interstitial and one rewarded video, loaded on demand;
// a child audience gets neither.
class JFacebookAds : public Component {
public:
    static inline Ref<JFacebookAds> instance;

    SandboxAdHandle rewardedVideoAd;
    bool isLoaded = false;
    // Set on close, and cleared when the next video has loaded, not when it is requested.
    bool didClose = false;
    bool isInitialize = false;
    bool isLoading = false;
    bool isShownedRewarded = false;
    SandboxAdHandle interstitialAd;
    bool isLoadingInt = false;
    bool isLoadedInt = false;
    bool didCloseInt = false;
    bool isShownedInterstitial = false;

    void Awake() override;
    void OnDestroy() override;

    void InitializeAll();
    void LoadInterstitial();
    void LoadRewardedVideo();
    bool ShowInterstitialAd();
    bool ShowRewardedVideo();

    static void Describe(Fields<JFacebookAds>& f);

private:
    static bool Child();
    SandboxAdNetwork& Network() const;
};
