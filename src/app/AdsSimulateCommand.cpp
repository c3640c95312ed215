/*
 * Replays a script of ad requests against the game's ad controller with simulated networks and
 * writes one JSON object per handled request. The script is parsed in full, then global state is
 * reset, and settings, preferences and the configuration answer are put in place before the
 * services are created, as they ask for the configuration on start-up. The main loop merges script
 * lines with delayed ShowAdAt dispatches by time, advances the engine to each, makes the request,
 * plays the ads out and reports. Bad input or a failed start returns 2 with a message on err, a
 * finished run 0.
 */
#include "app/AdsSimulateCommand.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "ads/AdsDataHelper.h"
#include "ads/JAdController.h"
#include "ads/JAds.h"
#include "economy/PrefKeys.h"
#include "platform/Application.h"
#include "platform/Engine.h"
#include "platform/Http.h"
#include "platform/LinkOpener.h"
#include "platform/Log.h"
#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/SandboxAdNetwork.h"
#include "platform/SandboxAdScreen.h"
#include "platform/SandboxAdSettings.h"
#include "platform/SceneBuilder.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "services/JAllCalls.h"

namespace {

using OrderedJson = nlohmann::ordered_json;
constexpr double kStep = 1.0 / 60.0;
// A timeline longer than a day of play is a typo.
constexpr double kLongestTimeline = 24 * 3600;

struct Request {
    double time = 0;
    std::string name;
    std::vector<std::string> args;
    std::string text;  // as the script wrote it, for the output
    bool timed = false;  // the delayed dispatch of a ShowAdAt
};

bool ReadFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

// Accepts only text that is a finite number in full: stod throws on "abc", stops early on "12x" so
// that used is 2 and not 3, and reads "inf", which isfinite turns down.
bool ParseNumber(const std::string& s, double& out) {
    std::size_t used = 0;
    try {
        out = std::stod(s, &used);
    } catch (...) {
        return false;
    }
    return used == s.size() && std::isfinite(out);
}

bool ParseScript(const std::string& path, const std::string& text, std::vector<Request>& requests, std::string& error) {
    static const std::map<std::string, std::size_t> kArgs = {
        {"ShowAd", 1},       {"ShowAdAt", 3},   {"ShowLoadingAds", 0}, {"ShowDirectAds", 0}, {"ShowRewardedVideo", 0},
        {"ShowBanner", 0},   {"HideBanner", 0}, {"SetIVRTimer", 0},    {"Payout", 0}};
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    double last = 0;
    while (std::getline(lines, line)) {
        // Counted before blank and comment lines are dropped, so errors name the line as an editor
        // shows it.
        ++number;
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        const auto fail = [&](const std::string& why) {
            error = path + ":" + std::to_string(number) + ": " + why;
            return false;
        };
        Request r;
        if (!ParseNumber(w[0], r.time) || r.time < 0 || r.time > kLongestTimeline)
            return fail("expected the game-seconds first, got \"" + w[0] + "\"");
        // Equal times are allowed. The main loop takes the requests in file order, so it relies on
        // times that never fall.
        if (r.time < last) return fail("times must not go backwards");
        last = r.time;
        if (w.size() < 2) return fail("missing the request");
        r.name = w[1];
        const auto it = kArgs.find(r.name);
        if (it == kArgs.end()) return fail("unknown request \"" + r.name + "\"");
        r.args.assign(w.begin() + 2, w.end());
        if (r.args.size() != it->second)
            return fail(r.name + " takes " + std::to_string(it->second) + " argument" + (it->second == 1 ? "" : "s"));
        if (r.name == "ShowAdAt") {
            double x = 0, y = 0;
            if (!ParseNumber(r.args[1], x) || !ParseNumber(r.args[2], y) || x < 0 || y < 0 || x > 3600 || y > 3600)
                return fail("ShowAdAt takes a page and two waits in seconds");
        }
        // Joins the words after the time with single spaces, so extra blanks in the script do not
        // reach the output.
        for (std::size_t i = 1; i < w.size(); ++i) r.text += (i > 1 ? " " : "") + w[i];
        requests.push_back(std::move(r));
    }
    return true;
}

// Keeps three decimals: 1.23456 becomes 1234.56, rounds to 1235 and gives 1.235.
double Rounded(double v) { return std::round(v * 1000.0) / 1000.0; }

// Ticks in steps of at most 1/60 second and shortens the last: from 0 to 0.04 that is two full
// steps and one of about 0.0067. The small tolerance keeps rounding error from adding a needless
// tick, and a target already passed does nothing.
void AdvanceTo(double t) {
    while (Time::timeAsDouble < t - 1e-9) Engine::Get().Tick(static_cast<float>(std::min(kStep, t - Time::timeAsDouble)));
}

// Events of a closed ad reach the game on the next frames; no game time passes here.
void Settle() {
    for (int i = 0; i < 3; ++i) Engine::Get().Tick(0);
}

// Advances each ad by its whole duration before closing it, then runs frames so its events arrive.
// The screen is tested again each time because those events may bring up another ad.
void WatchEveryAd() {
    while (SandboxAdScreen::IsUp()) {
        SandboxAdScreen::Advance(SandboxAdScreen::Duration());
        SandboxAdScreen::Close();
        Settle();
    }
}

}  // namespace

int RunAdsSimulate(const AdsSimulateOptions& o, std::ostream& out, std::ostream& err) {
    const auto fail = [&](const std::string& message) {
        err << "zelvo: " << message << "\n";
        return 2;
    };
    std::string config, script, error;
    if (!ReadFile(o.configPath, config)) return fail("cannot read " + o.configPath);
    if (config.size() > Http::kConfigCap) return fail(o.configPath + ": larger than a configuration answer may be");
    if (!ReadFile(o.scriptPath, script)) return fail("cannot read " + o.scriptPath);
    std::vector<Request> timeline;
    if (!ParseScript(o.scriptPath, script, timeline, error)) return fail(error);
    if (o.age < 0 || o.age > 150) return fail("--age: expected a number from 0 to 150");
    for (const std::string& n : o.absent)
        if (n != "google" && n != "unity" && n != "facebook" && n != "social")
            return fail("--absent: expected google, unity, facebook or social, got \"" + n + "\"");

    LogSink::echoToStderr = false;
    Engine::Reset();
    Http::Reset();
    SandboxAdNetwork::ResetAll();
    SandboxAdSettings::Reset();
    if (!JAds::Load(JAds::DefaultPath(), error)) return fail(error);
    // A common baseline for the networks; the fill overrides must follow it, or it would wipe them
    // out.
    for (auto& [name, s] : SandboxAdSettings::networks) s.fill = 1, s.failure = 0;
    for (const std::string& f : o.fill)
        if (!SandboxAdSettings::Override("fill", f, error)) return fail("--fill: " + error);
    // Fixed seeds make the random draws, such as the ShowAdAt waits, repeat for the same input.
    SandboxAdNetwork::Seed(1);
    Random::InitState(1);
    // Kept in memory, so the run does not touch stored preferences, and filled before the services
    // exist to read them.
    auto store = std::make_unique<MemoryPrefStore>();
    store->Write(PrefKeys::IsAccepted, o.notAccepted ? 0 : 1);
    store->Write(PrefKeys::UserAge, o.age);
    Prefs::Use(std::move(store));
    Application::operatingSystem = o.os;
    Application::isEditor = false;
    LinkOpener::recordOnly = true;
    JAdController::IsAdsdisable = false;
    JAdController::shouldEnableAds = false;
    JAllCalls::videoCallbackCount = 0;
    // The configuration answers the start-up request at once.
    Http::simulatedTime = false;
    // Must be in place before the services root is created below, whose start-up request it
    // answers with the file's content.
    Http::StartReplay({{"POST", JAds::xmlUrlAndroid, {true, 200, config, ""}}});

    GameObject* root = Instantiate(Resources::Load("services/ServicesRoot"));
    if (!root) return fail("the services root template cannot be loaded: " + LastError());
    const std::map<std::string, const char*> paths = {
        {"google", "Ads/GoogleAds"}, {"unity", "Ads/UnityAds"}, {"facebook", "Ads/FacebookAds"}, {"social", "Social"}};
    // The names were checked above, so paths.at finds each one. Removal comes before the first
    // frames run in Settle.
    for (const std::string& n : o.absent)
        if (Transform* t = root->transform()->Find(paths.at(n))) Destroy(t->gameObject);
    if (AdsDataHelper* helper = root->GetComponent<AdsDataHelper>()) helper->appVersion = o.appVersion;
    Settle();
    JAdController* controller = JAdController::instance.Get();
    if (!controller || !controller->configurationLoaded) return fail("the ad controller did not start");

    std::vector<Request> pending;  // timed dispatches of ShowAdAt, by due time
    std::size_t next = 0;
    while (next < timeline.size() || !pending.empty()) {
        std::sort(pending.begin(), pending.end(), [](const Request& a, const Request& b) { return a.time < b.time; });
        // On a tie the script goes first: a line at 10 runs before a delayed dispatch due at 10.
        const bool fromScript = next < timeline.size() && (pending.empty() || timeline[next].time <= pending.front().time);
        Request r = fromScript ? timeline[next++] : pending.front();
        if (!fromScript) pending.erase(pending.begin());
        AdvanceTo(r.time);

        // Cleared so that the report holds only what this request leaves behind; NaN stands for a
        // remaining time that was not set and is printed as null.
        controller->lastAttempt = {};
        controller->lastRule.clear();
        controller->currentTime = std::numeric_limits<float>::quiet_NaN();
        const int paidBefore = JAllCalls::videoCallbackCount;
        if (r.name == "ShowAdAt" && !r.timed) {
            // The controller's own wait, drawn the same way, then its page dispatch.
            Request later = r;
            // Marks the copy so that it is dispatched when it comes round again, not delayed a
            // second time. A request at 10 with waits 1 and 3 falls due between 11 and 13 and
            // prints nothing until then.
            later.timed = true;
            later.time = r.time + Random::Range(std::stof(r.args[1]), std::stof(r.args[2]));
            pending.push_back(later);
            continue;
        }
        if (r.name == "ShowAd" || r.name == "ShowAdAt") controller->ShowAd(r.args[0]);
        else if (r.name == "ShowLoadingAds") JAllCalls::ShowLoadingAds();
        else if (r.name == "ShowDirectAds") JAllCalls::ShowDirectAds();
        else if (r.name == "ShowRewardedVideo") JAllCalls::ShowRewardedVideo();
        else if (r.name == "ShowBanner") JAllCalls::ShowBanner();
        else if (r.name == "HideBanner") JAllCalls::HideBanner();
        else if (r.name == "SetIVRTimer") controller->SetIVRTimer();
        else if (r.name == "Payout") JAllCalls::CallBackVideo();
        // Copied before the ads are played, as the frames run there could change the controller's
        // records. The payouts are counted afterwards, because watching an ad can add to them.
        const JAdController::Attempt attempt = controller->lastAttempt;
        const std::string rule = controller->lastRule;
        const float remaining = controller->currentTime;
        WatchEveryAd();

        OrderedJson line;
        line["time"] = Rounded(Time::timeAsDouble);
        line["request"] = r.text;
        // A default-built JSON value is null, which here means that no rule was recorded.
        line["rule"] = rule.empty() ? OrderedJson() : OrderedJson(rule);
        line["remaining"] = std::isnan(remaining) ? OrderedJson() : OrderedJson(Rounded(remaining));
        line["tried"] = attempt.tried;
        line["shown"] = attempt.shown.empty() ? OrderedJson() : OrderedJson(attempt.shown);
        line["kind"] = attempt.kind.empty() ? OrderedJson() : OrderedJson(attempt.kind);
        line["payouts"] = JAllCalls::videoCallbackCount - paidBefore;
        line["banner"] = SandboxAdScreen::BannerVisible();
        line["timers"] = {{"interstitial", Rounded(controller->previousTimeInterestitial)},
                          {"skipVideo", Rounded(controller->previousTimeSkipVideo)},
                          {"rewardedOrIVR", Rounded(controller->previousTimeRewardedOrIVR)}};
        out << line.dump() << "\n";
    }
    Engine::Reset();
    return 0;
}
