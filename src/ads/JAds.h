#pragma once
#include <array>
#include <string>

// The product's built-in constants: addresses, network and placement ids, game-service ids.
// They are settings of the product, read once at start-up from assets/config/product.json.
//   std::string error;
//   if (!JAds::Load(JAds::DefaultPath(), error)) ...;   // one line naming file and key
//   JAds::UseMaker("http://127.0.0.1:8080");           // --maker: endpoint, images, XML
struct JAds {
    static inline std::string xmlUrlAndroid;  // the configuration endpoint
    static inline std::string appId;
    static inline std::string imagePathUrl;
    static inline std::string moreGamesXmlUrl;
    static inline std::string moreGameUrlAndroid;
    static inline std::string moreGameUrlIOS;
    static inline std::string termsOfUseUrl;
    static inline std::string privacyPolicyUrl;
    static inline std::string youTubeSubUrl;
    static inline std::string facebookPage;
    static inline std::string unityAndroidId;
    static inline std::string unityAndroidIdKids;
    static inline std::string unityIOSId;
    static inline std::string googleAndroidAppId;
    static inline std::string googleAndroidInterestitialId;
    static inline std::string googleAndroidvideoId;
    static inline std::string googleAndroidRewardedVideoId;
    static inline std::string googleAndroidBannerId;
    static inline std::string googleIOSAppId;
    static inline std::string googleIOSBannerId;
    static inline std::string googleIOSInterestitialId;
    static inline std::string googleIOSRewardedVideoId;
    static inline std::string googleIOSInterestitialVideoId;
    static inline std::string facebookInterestitialPlacementId;
    static inline std::string facebookRewardPlacementId;
    // An SDK key: kept out of logs and reports.
    static inline std::string applovinID;
    static inline std::string googleLeaderBoardAndroidID;
    static inline std::array<std::string, 5> googleAchievementIDs;
    static inline std::string iOSLeaderBoardAndroidID;
    static inline std::array<std::string, 5> iOSAchievementIDs;

    static std::string DefaultPath();
    // False with a one-line message when the file is unreadable or a key is missing or mistyped.
    static bool Load(const std::string& path, std::string& error);
    // Points the configuration endpoint, the image base and the XML address at a maker server.
    // False for anything but an http or https address without query or fragment.
    static bool UseMaker(const std::string& baseUrl, std::string& error);
};
