/*
 * Fills the product's static settings from a JSON file and can then redirect the server addresses
 * to another host. Loading parses the file, copies the required texts section by section through a
 * small reader that stops at the first problem, and passes an optional sandbox section on. The
 * redirect replaces three of the loaded addresses, so it has to run after loading, and before the
 * ad controller's start routine, which copies the image base and posts to the configuration
 * endpoint.
 */
#include "ads/JAds.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "BuildInfo.h"
#include "platform/SandboxAdSettings.h"

namespace {

using Json = nlohmann::json;

// Holds references only, so the parsed document and the message string must outlive it. Its
// readers return false with a message set, which lets Load chain them with &&.
struct Reader {
    const Json& root;
    std::string& error;

    bool Text(const char* section, const char* key, std::string& out) {
        const auto s = root.find(section);
        if (s == root.end() || !s->is_object()) return Fail(std::string("missing section \"") + section + "\"");
        const auto v = s->find(key);
        // A missing key and a value of the wrong type give the same message, for example
        // "networks.unityIOSId: expected a text". An empty text is accepted. The target is written
        // only after this check.
        if (v == s->end() || !v->is_string()) return Fail(std::string(section) + "." + key + ": expected a text");
        out = v->get<std::string>();
        return true;
    }
    bool Texts(const char* section, const char* key, std::array<std::string, 5>& out) {
        const auto s = root.find(section);
        if (s == root.end() || !s->is_object()) return Fail(std::string("missing section \"") + section + "\"");
        const auto v = s->find(key);
        // The length must match the target array exactly; a list of 4 or 6 is refused rather than
        // padded or cut.
        if (v == s->end() || !v->is_array() || v->size() != out.size())
            return Fail(std::string(section) + "." + key + ": expected a list of 5 texts");
        for (std::size_t i = 0; i < out.size(); ++i) {
            if (!(*v)[i].is_string()) return Fail(std::string(section) + "." + key + ": expected a list of 5 texts");
            // Entries are copied as they are checked, so a wrong fourth entry leaves the first
            // three already replaced.
            out[i] = (*v)[i].get<std::string>();
        }
        return true;
    }
    bool Fail(std::string message) {
        error = std::move(message);
        return false;
    }
};

bool IsWebAddress(const std::string& url) {
    const bool scheme = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    // Without "://" the addition wraps around to a small number. That does no harm, since the
    // scheme test is then false and decides the result.
    const std::size_t hostStart = url.find("://") + 3;
    return scheme && url.size() > hostStart && url.find_first_of("?# \t\r\n") == std::string::npos;
}

}  // namespace

std::string JAds::DefaultPath() { return (std::filesystem::path(kAssetsDir) / "config/product.json").string(); }

bool JAds::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot read";
        return false;
    }
    // The last argument turns exceptions off, so malformed text comes back as a discarded value,
    // which the next check reports.
    const Json root = Json::parse(in, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        error = path + ": not a JSON object";
        return false;
    }
    std::string why;
    Reader r{root, why};
    // The chain stops at the first failure, so the message names one key. Settings read before
    // that key keep their new values, so after a false result the statics may be a mix of old and
    // new.
    const bool ok = r.Text("maker", "configEndpoint", xmlUrlAndroid) && r.Text("maker", "appId", appId) &&
                    r.Text("maker", "imagePathUrl", imagePathUrl) &&
                    r.Text("maker", "moreGamesXmlUrl", moreGamesXmlUrl) &&
                    r.Text("links", "moreGameUrlAndroid", moreGameUrlAndroid) &&
                    r.Text("links", "moreGameUrlIOS", moreGameUrlIOS) &&
                    r.Text("links", "termsOfUseUrl", termsOfUseUrl) &&
                    r.Text("links", "privacyPolicyUrl", privacyPolicyUrl) &&
                    r.Text("links", "youTubeSubUrl", youTubeSubUrl) && r.Text("links", "facebookPage", facebookPage) &&
                    r.Text("networks", "unityAndroidId", unityAndroidId) &&
                    r.Text("networks", "unityAndroidIdKids", unityAndroidIdKids) &&
                    r.Text("networks", "unityIOSId", unityIOSId) &&
                    r.Text("networks", "googleAndroidAppId", googleAndroidAppId) &&
                    r.Text("networks", "googleAndroidInterestitialId", googleAndroidInterestitialId) &&
                    r.Text("networks", "googleAndroidvideoId", googleAndroidvideoId) &&
                    r.Text("networks", "googleAndroidRewardedVideoId", googleAndroidRewardedVideoId) &&
                    r.Text("networks", "googleAndroidBannerId", googleAndroidBannerId) &&
                    r.Text("networks", "googleIOSAppId", googleIOSAppId) &&
                    r.Text("networks", "googleIOSBannerId", googleIOSBannerId) &&
                    r.Text("networks", "googleIOSInterestitialId", googleIOSInterestitialId) &&
                    r.Text("networks", "googleIOSRewardedVideoId", googleIOSRewardedVideoId) &&
                    r.Text("networks", "googleIOSInterestitialVideoId", googleIOSInterestitialVideoId) &&
                    r.Text("networks", "facebookInterestitialPlacementId", facebookInterestitialPlacementId) &&
                    r.Text("networks", "facebookRewardPlacementId", facebookRewardPlacementId) &&
                    r.Text("networks", "applovinID", applovinID) &&
                    r.Text("gameServices", "googleLeaderBoardAndroidID", googleLeaderBoardAndroidID) &&
                    r.Texts("gameServices", "googleAchievementIDs", googleAchievementIDs) &&
                    r.Text("gameServices", "iOSLeaderBoardAndroidID", iOSLeaderBoardAndroidID) &&
                    r.Texts("gameServices", "iOSAchievementIDs", iOSAchievementIDs);
    if (!ok) {
        error = path + ": " + why;
        return false;
    }
    // The section may be absent. If it is present, a refusal by Configure fails the whole load,
    // after the settings above have already been stored.
    if (const auto s = root.find("sandbox"); s != root.end() && !SandboxAdSettings::Configure(*s, why)) {
        error = path + ": sandbox." + why;
        return false;
    }
    return true;
}

bool JAds::UseMaker(const std::string& baseUrl, std::string& error) {
    if (!IsWebAddress(baseUrl)) {
        error = "--maker: expected an http or https address, got \"" + baseUrl + "\"";
        return false;
    }
    std::string base = baseUrl;
    while (!base.empty() && base.back() == '/') base.pop_back();
    xmlUrlAndroid = base + "/config";
    imagePathUrl = base + "/images/";
    moreGamesXmlUrl = base + "/moregames.xml";
    return true;
}
