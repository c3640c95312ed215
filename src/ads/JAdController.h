#pragma once
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/FieldDecl.h"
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

    // What the last attempt over the networks did, for the maker's simulation tool.
    struct Attempt {
        std::string kind;                // "interstitial", "video", "rewarded"; "" when none ran
        std::vector<std::string> tried;  // networks asked, in order
        std::string shown;               // the network that showed, "" for none
    };
    Attempt lastAttempt;
    // The page's rule code the last dispatch ran.
    std::string lastRule;
    // The start routine has parsed a configuration text.
    bool configurationLoaded = false;

    void Awake() override;
    void Start() override;

    // Timed page request: waits between xval and yval seconds, then dispatches the page.
    void ShowAd(const std::string& at, float xval, float yval);
    void ShowAdWith(const std::string& at, float xval, float yval) { ShowAd(at, xval, yval); }
    // Page dispatch, at once.
    void ShowAd(const std::string& at);
    void ShowLoadingAds();
    void ShowDirectAds();
    void ShowBanner();
    void HideBanner();
    void ShowRewardedVideo();
    void ShowInterstitialWithPriority(const std::string& id);
    void ShowSkipVideoWithPriority(const std::string& id);
    void ShowRewardedVideoWithPriority(const std::string& id);
    void InitializeAds();
    void InitializeAdsAfterAgeSelection() { InitializeAds(); }
    bool ShouldEnableAds();
    void SetIVRTimer();
    void AddPushWoosh();

    // The rules a page's configuration value names.
    void Showc();
    void Showmv();
    void Showf();
    void Showfr();
    void Showu();
    void Showivr();
    void Showui();
    void Showad();
    void Show0() {}

    static void Describe(Fields<JAdController>& f);

private:
    enum class Ask { Interstitial, SkipVideo, Rewarded };
    Routine StartUp();
    Routine ShowAdAfter(std::string at, float seconds);
    std::string ReadDefaultServerData() const;
    // True when the rule is due; stores the remaining seconds in currentTime.
    bool Due(int seconds, float timer, float now);
    void Try(const std::string& id, Ask ask);
};
