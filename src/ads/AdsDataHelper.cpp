#include "ads/AdsDataHelper.h"

#include <cstddef>
#include <iterator>

#include "ads/JAdController.h"
#include "platform/Log.h"
#include "platform/TextFormat.h"

ZELVO_COMPONENT(AdsDataHelper);

namespace {

constexpr std::size_t kSectionCount = 20;
constexpr std::int32_t kPacingWhenNotANumber = 30;

// Empty pieces are kept and an empty text is one empty piece, so section and piece
// numbers never shift.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    for (;;) {
        const std::size_t at = text.find(separator);
        if (at == std::string_view::npos) {
            pieces.push_back(text);
            return pieces;
        }
        pieces.push_back(text.substr(0, at));
        text.remove_prefix(at + 1);
    }
}

// The label before the first ":" is free text; everything after it, colons included
// (store links), is the value.
std::string_view ValueOf(std::string_view piece) {
    const std::size_t colon = piece.find(':');
    return colon == std::string_view::npos ? piece : piece.substr(colon + 1);
}

bool IsYes(std::string_view value) { return value == "Yes" || value == "yes"; }

// A fresh record each time: a piece the text leaves out reads as empty, not as before.
MoreGameDetail ParseGame(std::string_view value) {
    MoreGameDetail game;
    std::string MoreGameDetail::* const texts[] = {&MoreGameDetail::comId, &MoreGameDetail::appId,
                                                   &MoreGameDetail::url, &MoreGameDetail::extraImageName};
    const auto pieces = Split(value, '|');
    for (std::size_t i = 0; i < pieces.size() && i < std::size(texts); ++i) game.*texts[i] = ValueOf(pieces[i]);
    if (pieces.size() > std::size(texts)) game.showAds = IsYes(ValueOf(pieces[std::size(texts)]));
    return game;
}

}  // namespace

void AdsDataHelper::Awake() { instance = this; }

void AdsDataHelper::Initialize(std::string_view text) {
    strFull = text;
    StoreSections();
    exitGame = ParseGame(strExitgame);
    featureGame = ParseGame(strFeaturegame);
    bigAdGame = ParseGame(strBigAdGame);
    ParseMoreGames();
    ParseFlags();
    ParsePages();
    ParsePacing();
    ParseVisitorDetail();
    // After the flags, so that a disabled version overrides what the text switched on.
    CheckVersion();
    ParsePriorities();
}

void AdsDataHelper::StoreSections() {
    // Indexed by section number; section 0 is the serial number and 17 is not interpreted.
    std::string* const targets[kSectionCount] = {
        nullptr,           &comId,           &appId,          &url,
        &strAdspages,      &strAdstiming,    &strExitgame,    &strFeaturegame,
        &strBigAdGame,     &strMoreGames,    &strRateGame,    &strBanner,
        &strCBanner,       &strRewardedVideo, &strNotification, &strShare,
        &strVisitordetail, nullptr,          &strVersionBaseDisable, &strPriorityBaseDisable,
    };
    const auto sections = Split(strFull, '#');
    sno = TryParseInt(ValueOf(sections.front())).value_or(0);
    for (std::size_t i = 1; i < sections.size() && i < kSectionCount; ++i) {
        if (targets[i] == nullptr) continue;
        *targets[i] = ValueOf(sections[i]);
    }
}

void AdsDataHelper::ParseMoreGames() {
    moreGameList.clear();
    for (const auto piece : Split(strMoreGames, '!')) moreGameList.push_back(ParseGame(piece));
}

void AdsDataHelper::ParseFlags() {
    showRate = IsYes(strRateGame);
    showBanner = IsYes(strBanner);
    showCBanner = IsYes(strCBanner);
    showRewardedVideo = IsYes(strRewardedVideo);
    showNotification = IsYes(strNotification);
    showShare = IsYes(strShare);
}

void AdsDataHelper::ParsePages() {
    // The order the maker's text lists the pages in, which is not eJAdsPage's.
    std::string AdsPages::* const wireOrder[] = {
        &AdsPages::menu,    &AdsPages::settings, &AdsPages::levelSel, &AdsPages::upgrade,
        &AdsPages::store,   &AdsPages::loading,  &AdsPages::modeSel,  &AdsPages::levelCom,
        &AdsPages::levelFail, &AdsPages::gameWin, &AdsPages::paused,  &AdsPages::other,
    };
    const auto pieces = Split(strAdspages, '|');
    for (std::size_t i = 0; i < pieces.size() && i < std::size(wireOrder); ++i)
        adsPages.*wireOrder[i] = ValueOf(pieces[i]);
}

void AdsDataHelper::ParsePacing() {
    const auto pieces = Split(strAdstiming, '|');
    adsTiming.interstitial = TryParseInt(ValueOf(pieces[0])).value_or(kPacingWhenNotANumber);
    if (pieces.size() < 2) return;
    adsTiming.video = TryParseInt(ValueOf(pieces[1])).value_or(kPacingWhenNotANumber);
}

void AdsDataHelper::ParseVisitorDetail() {
    visitorDetail.whole = strVisitordetail;
    // Pieces of the whole text cut at ";", not of section 16; a short text leaves them alone.
    std::string VisitorDetail::* const fields[] = {&VisitorDetail::ipAddress, &VisitorDetail::countryCode,
                                                   &VisitorDetail::country, &VisitorDetail::city};
    constexpr std::size_t kFirstPiece = 2;
    const auto pieces = Split(strFull, ';');
    for (std::size_t i = 0; i < std::size(fields) && kFirstPiece + i < pieces.size(); ++i)
        visitorDetail.*fields[i] = pieces[kFirstPiece + i];
}

void AdsDataHelper::CheckVersion() {
    // Appended to the scene's list, so versions stored with the scene stay disabled.
    for (const auto piece : Split(strVersionBaseDisable, ';')) versionToDisable.ver.emplace_back(piece);
    for (const auto& version : versionToDisable.ver) {
        if (version != appVersion) continue;
        Log("Has Same Version");
        exitGame.showAds = false;
        featureGame.showAds = false;
        bigAdGame.showAds = false;
        JAdController::IsAdsdisable = true;
        showRewardedVideo = false;
        // The first entry gates the more-games page.
        if (!moreGameList.empty()) moreGameList.front().showAds = false;
    }
}

void AdsDataHelper::ParsePriorities() {
    std::string Adstiming::* const fields[] = {&Adstiming::priorityInt, &Adstiming::priorityVideo,
                                               &Adstiming::priorityReward};
    const auto pieces = Split(strPriorityBaseDisable, ';');
    for (std::size_t i = 0; i < pieces.size() && i < std::size(fields); ++i) adsTiming.*fields[i] = pieces[i];
}
