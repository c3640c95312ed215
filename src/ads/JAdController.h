#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

class AdsDataHelper;
class GameObject;

// Decides whether, when and from which network an ad is shown: fetches the configuration
// text at start-up, brings up the promo parts and the network adapters, and answers the
// facade's page, loading, direct, banner and rewarded requests under three pacing timers.
class JAdController : public Component {
public:
    static inline Ref<JAdController> instance;
    // Set once the configuration names this app version; blocks page ads and the banner.
    static inline bool IsAdsdisable = false;
    // Set once the operating-system check passed; gates network initialization.
    static inline bool shouldEnableAds = false;

    Ref<AdsDataHelper> adsHelper;
    // Base of the promo image addresses, copied from the product settings at start-up.
    std::string imagePathUrl;
    // The built-in configuration text, an asset path under assets/.
    std::string defaultServerData = "config/default_server_data.txt";
    // Ads need an operating-system version strictly above this one.
    float lowestAndroidVersion = 5;
    int currentIVRCount = 1;
    // Remaining seconds of the last rule evaluation; informational.
    float currentTime = 0;
    float previousTimeInterestitial = 0;
    float previousTimeSkipVideo = 0;
    float previousTimeRewardedOrIVR = 0;

    // Service objects the start routine switches on: the ads parent with the adapters only
    // when the operating-system check passes, the social object in any case.
    Ref<GameObject> adsParent;
    Ref<GameObject> gameServicesObject;
    Ref<GameObject> notificationObject;
    Ref<GameObject> analyticsObject;
    Ref<GameObject> facebookObject;

    void Awake() override;

    // Timed page request: waits between xval and yval seconds, then dispatches the page.
    void ShowAd(const std::string& at, float xval, float yval);
    void ShowLoadingAds();
    void ShowDirectAds();
    void ShowBanner();
    void HideBanner();
    void ShowRewardedVideo();

    static void Describe(Fields<JAdController>& f) {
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
            .message("ShowRewardedVideo", &JAdController::ShowRewardedVideo);
    }
};
