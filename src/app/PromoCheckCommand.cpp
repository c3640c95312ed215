/*
 * Works out which promo pages a configuration leads to. The text comes from the endpoint or,
 * failing that, from the bundled file; the parsed games give a list of wanted pictures, fetched in
 * two passes, with fallback addresses only for those still missing. The page verdicts then combine
 * the configuration's switches with the pictures that arrived. They find pictures by position in
 * that list, so the order of adding matters.
 */
#include "app/PromoCheckCommand.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "ads/AdsDataHelper.h"
#include "BuildInfo.h"
#include "ads/JAds.h"
#include "platform/Engine.h"
#include "platform/Http.h"
#include "platform/Log.h"
#include "platform/SceneBuilder.h"
#include "promo/BigAd2017.h"
#include "promo/PictureDownload.h"

namespace {
using OrderedJson = nlohmann::ordered_json;

// Long enough for every transfer to end by the client's own timeouts.
constexpr double kDrainSeconds = 60;

// One picture the game asks for, with the address it falls back to.
struct Want {
    std::string what;
    std::string first, fallback;
    // Null until that address has been started; `secondTry` stays null when the first picture
    // arrived or `fallback` is empty, as it is for list pictures.
    std::shared_ptr<PictureDownload> firstTry, secondTry;
    bool Arrived() const { return (firstTry && firstTry->texture) || (secondTry && secondTry->texture); }
};

// Returns an empty text and sets `why` when the file can't be opened; on success `why` is left
// alone.
std::string BuiltInText(std::string& why) {
    const std::filesystem::path path = std::filesystem::path(kAssetsDir) / "config/default_server_data.txt";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "the built-in text " + path.string() + " cannot be read";
        return {};
    }
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The play mode and the close rule the services root gives the big ad.
void BigAdSceneValues(std::string& playMod, bool& canclickable) {
    // Both outputs keep the caller's values when the template or the component is missing, so the
    // caller has to set defaults first.
    GameObject* root = SceneBuilder::Template("templates/services/ServicesRoot");
    const BigAd2017* big = root ? root->GetComponentInChildren<BigAd2017>(true) : nullptr;
    if (!big) return;
    playMod = big->playMod;
    canclickable = big->canclickable;
}

// Called twice on the same list, first with `fallbacks` false. The second pass depends on the
// first having finished, because Arrived decides which fallbacks to start.
void Fetch(std::vector<Want>& wants, bool fallbacks) {
    for (Want& w : wants) {
        if (!fallbacks) w.firstTry = PictureDownload::Start(w.first);
        else if (!w.Arrived() && !w.fallback.empty()) w.secondTry = PictureDownload::Start(w.fallback);
    }
    // The whole pass is started before this single wait, so its transfers share one limit of 60
    // seconds.
    Http::Drain(kDrainSeconds);
    for (Want& w : wants) {
        if (w.firstTry) w.firstTry->Done();
        if (w.secondTry) w.secondTry->Done();
    }
}

// A first address that failed is listed even when its fallback arrived, so one picture can give
// two entries; addresses not tried are skipped.
OrderedJson Failures(const std::vector<Want>& wants) {
    OrderedJson list = OrderedJson::array();
    for (const Want& w : wants)
        for (const auto& d : {w.firstTry, w.secondTry})
            if (d && !d->texture) list.push_back({{"picture", w.what}, {"address", d->url}, {"why", d->failure}});
    return list;
}

OrderedJson Page(bool showable, const std::string& because) {
    return {{"showable", showable}, {"because", because}};
}
}  // namespace

int RunPromoCheck(const std::string& maker, std::ostream& out, std::ostream& err) {
    std::string error;
    if (!JAds::Load(JAds::DefaultPath(), error) || (!maker.empty() && !JAds::UseMaker(maker, error))) {
        err << "zelvo: " << error << "\n";
        return 2;
    }
    LogSink::echoToStderr = false;
    Engine::Reset();
    OrderedJson j;
    j["endpoint"] = JAds::xmlUrlAndroid;
    auto request = Http::PostForm(JAds::xmlUrlAndroid, {{"appid", JAds::appId}}, Http::kConfigCap);
    Http::Drain(kDrainSeconds);
    std::string text;
    if (request->done && request->result.ok) {
        text = request->result.body;
        j["configuration"] = "from the endpoint";
    } else {
        std::string why;
        text = BuiltInText(why);
        // `result` is read only once the request is done; otherwise the reason is "no answer". If
        // the bundled file fails too, its reason follows after a semicolon, and the check goes on
        // with an empty text.
        j["configuration"] = "built-in text: " + (request->done ? request->result.error : std::string("no answer")) +
                             (why.empty() ? "" : "; " + why);
    }
    AdsDataHelper config;
    config.Initialize(text);

    std::string playMod;
    bool canclickable = false;
    BigAdSceneValues(playMod, canclickable);
    const std::string base = JAds::imagePathUrl;
    const auto listPicture = [&](const MoreGameDetail& g) { return base + g.appId + g.extraImageName + ".jpg"; };
    std::vector<Want> wants;
    // The first three places are fixed: 0 featured, 1 exit, 2 big ad. The list games follow, so
    // game i stands at 3 + i.
    wants.push_back({"featured", base + config.featureGame.appId + "feature.jpg", listPicture(config.featureGame), {}, {}});
    wants.push_back({"exit", base + config.exitGame.appId + "exitpic.jpg", listPicture(config.exitGame), {}, {}});
    // Both big ad addresses share this stem: with game id "a", mode "M" and image name "x" they
    // end in "aBigAdV1M.jpg" and "aBigAdV1Mx.jpg".
    const std::string big = base + config.bigAdGame.appId + "BigAdV1" + playMod;
    wants.push_back({"big ad", big + ".jpg", big + config.bigAdGame.extraImageName + ".jpg", {}, {}});
    for (size_t i = 0; i < config.moreGameList.size(); ++i)
        wants.push_back({"list " + std::to_string(i), listPicture(config.moreGameList[i]), "", {}, {}});
    Fetch(wants, false);
    Fetch(wants, true);

    bool anyList = false;
    for (size_t i = 3; i < wants.size(); ++i) anyList = anyList || wants[i].Arrived();
    // Only the first list game's switch counts here; the empty test must precede front(), which is
    // undefined on an empty vector.
    const bool listShows = !config.moreGameList.empty() && config.moreGameList.front().showAds;
    const bool bigShows = !config.moreGameList.empty() && config.bigAdGame.showAds && wants[2].Arrived();
    // Place 4 is the second list game (3 + 1), so with fewer than two list games this is false.
    const bool secondList = wants.size() > 4 && wants[4].Arrived();
    OrderedJson pages;
    pages["exitPage"] = Page(config.exitGame.showAds, config.exitGame.showAds
                                                          ? (wants[1].Arrived() ? "exit picture in" : "shown without its picture")
                                                          : "exit game switched off");
    pages["exitPage2"] = Page(anyList && config.exitGame.showAds,
                              !config.exitGame.showAds ? "exit game switched off" : anyList ? "list pictures in" : "no list picture");
    pages["moreGames"] = Page(anyList && listShows, !listShows ? "first list game switched off or no list"
                                                    : anyList ? "list pictures in"
                                                              : "no list picture: the developer page opens instead");
    pages["bigAd"] = Page(bigShows, bigShows                       ? (canclickable ? "first close tap opens the store page" : "big ad picture in")
                                    : !config.bigAdGame.showAds ? "big-ad game switched off"
                                                                : "no big ad picture");
    // This page shows either way; the big ad result only picks its variant.
    pages["newsAds"] = Page(true, bigShows ? "available variant" : "unavailable variant");
    pages["smallBanner"] = Page(secondList && config.showCBanner,
                                !config.showCBanner ? "small banner switched off"
                                : secondList        ? "second list picture in"
                                                    : "second list picture missing");
    pages["freeCredit"] = Page(true, "always");
    j["pages"] = pages;
    j["failed"] = Failures(wants);
    out << j.dump(2) << "\n";
    Http::Reset();
    Engine::Reset();
    return 0;
}
