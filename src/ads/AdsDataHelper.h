#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "BuildInfo.h"
#include "ads/AdsPages.h"
#include "ads/Adstiming.h"
#include "ads/MoreGameDetail.h"
#include "ads/VersionToDisable.h"
#include "ads/VisitorDetail.h"
#include "platform/Component.h"
#include "platform/FieldDecl.h"
#include "platform/Ref.h"

// The configuration text of one launch, parsed once into plain records that the ad and
// promo parts read in place. The records start with the values stored in the scene and
// keep them wherever the text leaves a piece out. Tools use it without a scene.
class AdsDataHelper : public Component {
public:
    static inline Ref<AdsDataHelper> instance;

    std::string comId;
    std::string appId;
    std::string url;
    bool showRate = true;
    bool showBanner = false;
    bool showCBanner = false;
    bool showRewardedVideo = false;
    bool showNotification = false;
    bool showShare = false;
    MoreGameDetail exitGame;
    MoreGameDetail featureGame;
    MoreGameDetail bigAdGame;
    Adstiming adsTiming;
    AdsPages adsPages;
    std::vector<MoreGameDetail> moreGameList;
    VersionToDisable versionToDisable;
    VisitorDetail visitorDetail;
    // What the version check compares against; the config check tool sets another one.
    std::string appVersion = kAppVersion;

    void Awake() override;
    void Initialize(std::string_view text);

    static void Describe(Fields<AdsDataHelper>&) {}

private:
    std::int32_t sno = 0;
    std::string strFull;
    std::string strExitgame;
    std::string strFeaturegame;
    std::string strBigAdGame;
    std::string strMoreGames;
    std::string strRateGame;
    std::string strAdstiming;
    std::string strAdspages;
    std::string strBanner;
    std::string strCBanner;
    std::string strRewardedVideo;
    std::string strNotification;
    std::string strShare;
    std::string strVisitordetail;
    std::string strVersionBaseDisable;
    std::string strPriorityBaseDisable;

    void StoreSections();
    void ParseMoreGames();
    void ParseFlags();
    void ParsePages();
    void ParsePacing();
    void ParseVisitorDetail();
    void CheckVersion();
    void ParsePriorities();
};
