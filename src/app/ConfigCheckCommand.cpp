/*
 * Reads a configuration text from a file or standard input, lets AdsDataHelper parse it and prints
 * the resulting fields as JSON. ReadFile and ReadAtMost hand back either the bytes or a reason in
 * their error argument; RunConfigCheck then parses, and the ToJson overloads build the output with
 * its keys in the order they are written. The ads-disabled flag and the log echo are process-wide,
 * so RunConfigCheck sets them for the parse and puts the old values back before it prints.
 */
#include "app/ConfigCheckCommand.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>

#include "ads/AdsDataHelper.h"
#include "ads/JAdController.h"
#include "platform/Log.h"

namespace {

using OrderedJson = nlohmann::ordered_json;

// The most the game accepts as a configuration answer from the network.
constexpr std::size_t kMaxConfigBytes = 1 << 20;

// Byte for byte: a trailing line break is part of the last section, as in the game.
// Stops one byte past the limit, so that an endless source (/dev/zero) ends at once.
std::optional<std::string> ReadAtMost(std::istream& in, std::string& error) {
    std::string text;
    char buffer[4096];
    // The last, short read fails the stream but still has a count above zero, so its bytes are
    // kept; the read after it counts zero and ends the loop. 256 full buffers make exactly
    // 1,048,576 bytes, which still passes the size test, so one more read tells a text at the
    // limit from one beyond it.
    while (text.size() <= kMaxConfigBytes && in.read(buffer, sizeof buffer).gcount() > 0)
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
    // Only a real input error sets this; reaching the end of the input sets other flags and is the
    // normal way out.
    if (in.bad()) {
        error = "read error";
        return std::nullopt;
    }
    if (text.size() > kMaxConfigBytes) {
        error = "larger than " + std::to_string(kMaxConfigBytes) + " bytes, the most the game accepts";
        return std::nullopt;
    }
    return text;
}

std::optional<std::string> ReadFile(const std::string& path, std::string& error) {
    if (path == "-") return ReadAtMost(std::cin, error);
    std::error_code ec;
    // Opening a directory can succeed on some platforms and fail only at the first read, so it is
    // turned down here with a clear message. The error-code form does not throw, and a path that
    // does not exist goes on to the open below.
    if (std::filesystem::is_directory(path, ec)) {
        error = std::strerror(EISDIR);
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    return ReadAtMost(file, error);
}

OrderedJson ToJson(const MoreGameDetail& game) {
    return {{"comId", game.comId},
            {"appId", game.appId},
            {"url", game.url},
            {"extraImageName", game.extraImageName},
            {"showAds", game.showAds}};
}

// In the order the text lists the pages.
OrderedJson ToJson(const AdsPages& pages) {
    return {{"menu", pages.menu},         {"settings", pages.settings}, {"levelSel", pages.levelSel},
            {"upgrade", pages.upgrade},   {"store", pages.store},       {"loading", pages.loading},
            {"modeSel", pages.modeSel},   {"levelCom", pages.levelCom}, {"levelFail", pages.levelFail},
            {"gameWin", pages.gameWin},   {"paused", pages.paused},     {"other", pages.other}};
}

// The flag and the log lines come as arguments because the caller has already restored the
// process-wide state when this runs. Just the text of each log line is printed.
OrderedJson ToJson(const AdsDataHelper& helper, bool adsDisabled, const std::vector<LogLine>& lines) {
    OrderedJson moreGames = OrderedJson::array();
    for (const auto& game : helper.moreGameList) moreGames.push_back(ToJson(game));
    OrderedJson log = OrderedJson::array();
    for (const auto& line : lines) log.push_back(line.text);
    return {
        {"appVersion", helper.appVersion},
        {"comId", helper.comId},
        {"appId", helper.appId},
        {"url", helper.url},
        {"adsPages", ToJson(helper.adsPages)},
        {"adsTiming",
         {{"interstitial", helper.adsTiming.interstitial},
          {"video", helper.adsTiming.video},
          {"priorityInt", helper.adsTiming.priorityInt},
          {"priorityVideo", helper.adsTiming.priorityVideo},
          {"priorityReward", helper.adsTiming.priorityReward}}},
        {"flags",
         {{"showRate", helper.showRate},
          {"showBanner", helper.showBanner},
          {"showCBanner", helper.showCBanner},
          {"showRewardedVideo", helper.showRewardedVideo},
          {"showNotification", helper.showNotification},
          {"showShare", helper.showShare}}},
        {"exitGame", ToJson(helper.exitGame)},
        {"featureGame", ToJson(helper.featureGame)},
        {"bigAdGame", ToJson(helper.bigAdGame)},
        {"moreGameList", moreGames},
        {"versionToDisable", helper.versionToDisable.ver},
        {"visitorDetail",
         {{"ipAddress", helper.visitorDetail.ipAddress},
          {"countryCode", helper.visitorDetail.countryCode},
          {"country", helper.visitorDetail.country},
          {"city", helper.visitorDetail.city},
          {"whole", helper.visitorDetail.whole}}},
        {"adsDisabled", adsDisabled},
        {"log", log},
    };
}

}  // namespace

int RunConfigCheck(const std::string& path, const std::string& appVersion, std::ostream& out, std::ostream& err) {
    std::string error;
    const std::optional<std::string> text = ReadFile(path, error);
    if (!text) {
        err << "config check: cannot read " << path << ": " << error << '\n';
        return 2;
    }

    AdsDataHelper helper;
    helper.appVersion = appVersion;
    // A launch starts with ads enabled; the lines go into the report, not onto stderr.
    const bool adsDisabledBefore = JAdController::IsAdsdisable;
    const bool echoBefore = LogSink::echoToStderr;
    JAdController::IsAdsdisable = false;
    LogSink::echoToStderr = false;
    // Lines logged before the parse stay out of the report: with 5 lines already there, the copy
    // below starts at index 5.
    const std::size_t firstLine = LogSink::Lines().size();
    helper.Initialize(*text);
    // Must be read before the old value goes back, as this is where the parse leaves its verdict
    // on ads.
    const bool adsDisabled = JAdController::IsAdsdisable;
    const auto& lines = LogSink::Lines();
    // A copy, so later logging cannot change what is printed. The min keeps the start inside the
    // list, should it have become shorter during the parse.
    const std::vector<LogLine> parseLines(lines.begin() + std::min(firstLine, lines.size()), lines.end());
    JAdController::IsAdsdisable = adsDisabledBefore;
    LogSink::echoToStderr = echoBefore;

    // The game takes any bytes; invalid UTF-8 is shown replaced rather than refused.
    out << ToJson(helper, adsDisabled, parseLines).dump(2, ' ', false, OrderedJson::error_handler_t::replace) << '\n';
    return 0;
}
