#pragma once
#include <string>
#include <string_view>

#include "ads/eJAdsPage.h"
#include "platform/Component.h"
#include "platform/FieldDecl.h"
#include "platform/Ref.h"

// The single entry point from screens and gameplay to ads, game services, sharing,
// rating, free credit and toasts. Every forward is a no-op while its target is absent.
class JAllCalls : public Component {
public:
    static inline Ref<JAllCalls> instance;
    // Big promo ads counted by ShowAdvanceAd; limits it to one per process.
    static inline int bigAdShownedCount = 0;
    // Development switch: rewarded videos pay at once without an ad.
    static inline bool isTestMode = false;
    // Completed rewarded videos reported since the process started; the maker's tools count them.
    static inline int videoCallbackCount = 0;
    // The free-credit action the player left the game for ("WhatsAppGroup", "WhatsAppNormal",
    // "YouTube", "YouTubeBy") or empty.
    static inline std::string freeCreditType;
    // Game time at which the player left for an outside app.
    static inline float nativeOutTime = 0;
    static inline int subscriptionCount = 0;

    int whatsAppNCount = 0;
    int whatsAppGCount = 0;

    void Awake() override;

    // Age
    static int GetAge();
    static void SetAge(int val);

    // Ad placements
    static void ShowAdAt(eJAdsPage at, float xval, float yval);
    static void ShowAdvanceAd();
    static void ShowLoadingAds();
    static void ShowDirectAds();
    static void ShowBanner();
    static void HideBanner();
    static void ShowRewardedVideo();
    static void CallBackVideo();
    // The enumeration member's name, which selects the page's rule in the configuration.
    static std::string_view PageName(eJAdsPage at);

    // Ads overlay and promo pages
    static void ShowCSmallBanner();
    static bool ShowBigAd();
    static void ShowNewsAd();
    static bool IsNewsAdsAvailable();
    static void ShowMoreGames();
    static void HideAll();
    static void ShowExitPage();
    static void ShowExitPage2();
    static void ShowFreeCredit();

    // Game services
    static void SignInGoogle();
    static bool IsConnectedWithGoogle();
    static void CallBackSignInGoogle();
    static void ShowLeaderboard();
    static void ShowAchivements();
    static void SubmitScore(int _score);
    static void UnlockAchivments(int n);
    static void SignOutGoogle();
    static void ResetAllAchivements();
    static void ShowGPlus();
    static void HideGPlus();
    static void SetGPlus();
    static void SetGPlus(float x, float y);

    // Social sign-in and sharing
    static void Share();
    static void OnWhatsAppShare();
    static void LikeFBPage();
    // Sprite name of the profile picture; empty when there is none.
    static std::string GetFbProfileImage();
    static bool IsConnectedWithFacebook();
    static void InitFacebook();
    static void SignInFacebook();
    static void SignOutFacebook();
    static void GetUserData();
    static void LoadFriendsApps();
    static void GetFriendList();
    static void OnInviteFriends();
    static void CallBackOnInviteSucc();
    static void CallBackSignInFacebook();

    // Free-credit offers
    static bool IsSignInGoogleCreditGet();
    static bool IsSignInFacebookCreditGet();
    static bool IsWhatsAppGroupCreditGet();
    static bool IsWhatsAppNormalCreditGet();
    static bool IsSubscribeChannel();
    static void SetIsSignInGoogleCreditGet(const std::string& _val);
    static void SetIsSignInFacebookCreditGet(const std::string& _val);
    static void SetIsWhatsAppGroupCreditGet(const std::string& _val);
    static void SetIsWhatsAppNormalCreditGet(const std::string& _val);
    static void SetIsSubscribeChannelTo(const std::string& _val);
    static void WhatsAppNormalShareToGetCoins();
    static void WhatsAppGroupShareToGetCoins();
    static void OnYoutubeSubscribeClick();
    static void OnYoutubeSubscribeBy();
    static void SetSubscriptionOnOverCount();

    // Rating prompt
    static int GetRatePopUpCount();
    static void SetRatePopUpCount(int val);
    static bool LoadRatePopUp();
    static void OnRate();
    static void SuccLoadingRate();
    static void ErrorLoadingRate();

    // Other
    static void SendAnalyticsUserAt(const std::string& page);
    void ToastMessage(const std::string& msg);

    // The return from a share or the channel decides whether the offer pays.
    void OnApplicationFocus(bool focused) override;

private:
    void ReturnFromShare(float away, int& quickReturns, void (*setFlag)(const std::string&), int reward,
                         const std::string& paid);
    static void ReturnFromSubscribe(float away);

public:
    static void Describe(Fields<JAllCalls>& f);
};
