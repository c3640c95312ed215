#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Ref.h"

// Decides whether, when and from which network an ad is shown.
class JAdController : public Component {
public:
    static inline Ref<JAdController> instance;
    // Set once the configuration names this app version; blocks page ads and the banner.
    static inline bool IsAdsdisable = false;

    // Rewarded / rotation pacing timer, in game-time seconds.
    float previousTimeRewardedOrIVR = 0;

    void Awake() override;

    // Timed page request: waits between xval and yval seconds, then dispatches the page.
    void ShowAd(const std::string& at, float xval, float yval);
    void ShowLoadingAds();
    void ShowDirectAds();
    void ShowBanner();
    void HideBanner();
    void ShowRewardedVideo();

    static void Describe(Fields<JAdController>& f) {
        f.message("ShowLoadingAds", &JAdController::ShowLoadingAds)
            .message("ShowDirectAds", &JAdController::ShowDirectAds)
            .message("ShowBanner", &JAdController::ShowBanner)
            .message("HideBanner", &JAdController::HideBanner)
            .message("ShowRewardedVideo", &JAdController::ShowRewardedVideo);
    }
};
