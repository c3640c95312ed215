#pragma once
#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Component.h"
#include "platform/FieldDecl.h"
#include "platform/Ref.h"

class BigAd2017;
class SmallAd2017;
class JMoreGameList;

// The overlay on which the maker's own promo pages appear above the game: it decides whether
// a page may show, hides the others first and turns its own canvas and camera on and off.
class JAdsHandler : public Component {
public:
    static inline Ref<JAdsHandler> instance;

    Ref<Canvas> canvas_Ads;
    Ref<BigAd2017> _bigAd2017;
    Ref<SmallAd2017> _smallAd2017;
    Ref<JMoreGameList> _moreGame2017;
    Ref<GameObject> jFacebook;
    Ref<GameObject> adsParent;
    Ref<GameObject> gameServices;
    Ref<GameObject> notifcation;
    Ref<GameObject> firebaseManager;
    bool isShowing = false;
    Ref<GameObject> exitPage;
    Ref<GameObject> bigAd;
    Ref<GameObject> smallAd;
    Ref<GameObject> camera_Ads;
    Ref<GameObject> exitpage2;
    Ref<GameObject> freeCreditPage;
    Ref<GameObject> newsAdsAvailable;
    Ref<GameObject> newsAdsUnAvailable;
    std::vector<Ref<GameObject>> moreGameContent;
    std::vector<Ref<GameObject>> exitPageInfoContent;
    std::string closeUrl;
    int noOfTimeClose = 0;

    void Awake() override;

    void ShowExitPage();
    void ShowExitPage2();
    void ShowNewsAds();
    bool IsNewsAdsAvailable();
    bool CanShowNewsAds();
    // True when the big promo ad was shown.
    bool ShowCBigAds();
    void ShowMoreGame();
    bool CanshowMoreGames();
    void ShowCBannerAds();
    void ShowFreeCredit();
    void HideAll();
    void HideBanner();

    void OnCloseBigAd();
    void OnCloseNewsAds();
    void OnShowInfoExitPage();
    void SetInfoContentVisibilityTo(bool val);
    void OpenAppStore();
    void OpenUrl(const std::string& url);
    void ChangePositionOfCBanner(const std::string& type);
    void ResetIsShowing();

    static void Describe(Fields<JAdsHandler>& f);

private:
    void HideAllToShow();
    void OpenOverlay();
    void Counted(const char* page);
};
