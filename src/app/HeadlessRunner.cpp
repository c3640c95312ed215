/*
 * Runs a scene in batch mode for a bounded number of fixed steps, driven by the autopilot, by a
 * recording, or by neither. RunHeadless first clears process-wide state, then applies the
 * recording to replay, opens the files it will write, loads the scene and steps the engine. A
 * recording is one JSON header line followed by input frames and HTTP answers; ReadRecording and
 * ReadAdSettings take back what the end of RunHeadless and its header block write. The order of
 * the setup matters: seed, clock, preferences and recorded answers must be in place before the
 * scene loads.
 */
#include "app/HeadlessRunner.h"

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/Autopilot.h"
#include "app/AutopilotAds.h"
#include "app/RecordingCheck.h"
#include "app/RunReport.h"
#include "app/Session.h"
#include "platform/Application.h"
#include "platform/DateTimeText.h"
#include "platform/DeviceClock.h"
#include "platform/Engine.h"
#include "platform/SceneBuilder.h"
#include "platform/Http.h"
#include "platform/InAppReview.h"
#include "platform/Input.h"
#include "platform/LinkOpener.h"
#include "promo/PromoSources.h"
#include "platform/Log.h"
#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/SandboxAdNetwork.h"
#include "platform/SandboxAdScreen.h"
#include "platform/Time.h"

namespace {
// Each pass of the main loop advances by this amount, whatever the real time taken, so a replay
// steps as the recorded run did.
constexpr float kStep = 1.0f / 60.0f;
// Seconds of driving per autopilot run unless --seconds says otherwise.
constexpr double kDefaultRunCap = 300;
// Time a run may spend in menus, the shop, the continue page and the prize machine on top.
constexpr double kMenuAllowance = 420;

// Each entry becomes a key, type, value triple. The type is written out because a JSON number
// alone does not say whether the store held an int or a float.
nlohmann::json SnapshotPrefs() {
    nlohmann::json j = nlohmann::json::array();
    for (const PrefEntry& e : Prefs::Store().Entries()) {
        if (const int* i = std::get_if<int>(&e.value)) j.push_back({e.key, "int", *i});
        else if (const float* f = std::get_if<float>(&e.value)) j.push_back({e.key, "float", *f});
        else j.push_back({e.key, "string", std::get<std::string>(e.value)});
    }
    return j;
}

// The recorded entries go into a new store that replaces the current one, so keys absent from the
// recording are absent in the replay too.
void RestorePrefs(const nlohmann::json& entries) {
    auto store = std::make_unique<MemoryPrefStore>();
    for (const auto& e : entries) {
        const std::string key = e[0], type = e[1];
        if (type == "int") store->Write(key, e[2].get<int>());
        else if (type == "float") store->Write(key, e[2].get<float>());
        else store->Write(key, e[2].get<std::string>());
    }
    Prefs::Use(std::move(store));
}

// Streams keep no error code of their own; errno still holds the last one of the write.
std::string WriteError() { return errno ? std::strerror(errno) : "write failed"; }

struct Recording {
    nlohmann::json header;
    std::vector<InputState> frames;
    std::vector<HttpAnswer> http;
};

bool ReadRecording(const std::string& path, Recording& rec, std::string& error) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line)) { error = "cannot read " + path; return false; }
    // With exceptions off, a malformed line gives a discarded value, which the next check turns
    // into an error message.
    rec.header = nlohmann::json::parse(line, nullptr, false);
    if (rec.header.is_discarded() || !rec.header.is_object()) { error = path + ": not a recording"; return false; }
    if (std::string why; !CheckRecordingHeader(rec.header, why)) { error = path + ": line 1: " + why; return false; }
    for (int lineNo = 2; std::getline(in, line); ++lineNo) {
        const std::string at = path + ": line " + std::to_string(lineNo) + ": ";
        if (line.rfind("H ", 0) == 0) {
            HttpAnswer answer;
            if (!Http::Parse(line.substr(2), answer)) { error = at + "bad HTTP answer " + std::to_string(rec.http.size() + 1); return false; }
            rec.http.push_back(std::move(answer));
            continue;
        }
        InputState s;
        if (!InputState::Parse(line, s)) { error = at + "bad frame " + std::to_string(rec.frames.size() + 1); return false; }
        rec.frames.push_back(s);
    }
    return true;
}

// The recorded maker address, XML more-games list, ad network and review settings, typed as the flags are.
bool ReadAdSettings(const nlohmann::json& h, Options& o, std::string& error) {
    const std::pair<const char*, std::string*> texts[] = {{"maker", &o.maker}, {"moreGamesXml", &o.moreGamesXml}};
    // Each field is paired with the option it fills. A field missing from the header leaves the
    // option as the flags set it.
    for (const auto& [field, text] : texts) {
        if (!h.contains(field)) continue;
        if (!h[field].is_string()) { error = std::string("\"") + field + "\": expected a string"; return false; }
        *text = h[field].get<std::string>();
    }
    const std::pair<const char*, std::vector<std::string>*> lists[] = {
        {"adFill", &o.adFill}, {"adLatency", &o.adLatency}, {"adFailure", &o.adFailure}};
    for (const auto& [field, list] : lists) {
        if (!h.contains(field)) continue;
        const auto& v = h[field];
        // Checked element by element, as the conversion below would throw on a list with a number
        // in it. An empty list passes.
        if (!v.is_array() || !std::all_of(v.begin(), v.end(), [](const auto& e) { return e.is_string(); })) {
            error = std::string("\"") + field + "\": expected a list of strings";
            return false;
        }
        *list = v.get<std::vector<std::string>>();
    }
    if (h.contains("reviewFailure")) {
        if (!h["reviewFailure"].is_boolean()) { error = "\"reviewFailure\": expected true or false"; return false; }
        o.reviewFailure = h["reviewFailure"].get<bool>();
    }
    return true;
}
}  // namespace

// Returns 0 on success, 2 when an input or output path, a recorded setting or the scene name is
// bad, and 1 when an existing scene does not load, the autopilot fails or a finished file cannot
// be written.
int RunHeadless(const Options& options, uint64_t seed, std::ostream& out, std::ostream& err) {
    LogSink::echoToStderr = options.dev;
    Application::isBatchMode = true;
    Engine::Reset();
    Http::Reset();
    LinkOpener::Reset();
    SandboxAdNetwork::ResetAll();
    AutopilotAds::Reset();
    Session::WatchStore(false);
    // A copy, because a replayed header overrides the scene, the limits and the ad settings given
    // by the flags.
    Options o = options;
    Recording replay;
    if (!o.replayPath.empty()) {
        std::string error;
        if (!ReadRecording(o.replayPath, replay, error)) { err << "zelvo: " << error << "\n"; return 2; }
        const auto& h = replay.header;
        // Replaces the caller's seed, so the ad network, a new recording and the report further
        // down use the recorded one as well.
        seed = h["seed"].get<uint64_t>();
        Random::InitState(seed);
        if (auto start = ParseDateTime(h.value("now", ""))) DeviceClock::StartAt(*start);
        RestorePrefs(h["prefs"]);
        o.scene = h.value("scene", o.scene);
        o.runs = h.value("runs", o.runs);
        o.autopilot = h.value("autopilot", o.autopilot);
        if (h.contains("seconds")) o.seconds = h["seconds"].get<float>();
        if (h.contains("frames")) o.frames = h["frames"].get<int>();
        Input::StartReplay(replay.frames);
        Http::StartReplay(std::move(replay.http));
        // The same addresses and ad network settings, so the recorded answers match.
        if (std::string error; !ReadAdSettings(h, o, error) || !Session::UseProduct(o, error)) {
            err << "zelvo: " << o.replayPath << ": line 1: " << error << "\n";
            return 2;
        }
    }
    // Has to follow the replay block, which may have changed both the seed and the review setting.
    SandboxAdNetwork::Seed(seed);
    InAppReview::failRequests = o.reviewFailure;

    std::ofstream record;
    if (!o.recordPath.empty()) {
        record.open(o.recordPath);
        if (!record) { err << "zelvo: cannot write " << o.recordPath << "\n"; return 2; }
        // Built from the options in force, after any replay has changed them, and before the scene
        // loads, so the clock and preferences are those the run starts from. Optional settings are
        // written only when set.
        nlohmann::json h;
        h["seed"] = seed;
        h["now"] = FormatDateTime(DeviceClock::Now());
        h["scene"] = o.scene;
        h["runs"] = o.runs;
        h["autopilot"] = o.autopilot;
        if (o.seconds) h["seconds"] = *o.seconds;
        if (o.frames) h["frames"] = *o.frames;
        h["prefs"] = SnapshotPrefs();
        if (!o.maker.empty()) h["maker"] = o.maker;
        if (!o.moreGamesXml.empty()) h["moreGamesXml"] = o.moreGamesXml;
        if (!o.adFill.empty()) h["adFill"] = o.adFill;
        if (!o.adLatency.empty()) h["adLatency"] = o.adLatency;
        if (!o.adFailure.empty()) h["adFailure"] = o.adFailure;
        if (o.reviewFailure) h["reviewFailure"] = true;
        record << h.dump() << "\n";
        // Switched on before the scene loads, so that nothing from the load itself is left out.
        Input::recording = true;
        Http::recorded.clear();
        Http::recording = true;
    }

    // Opened before the run, so that a bad path fails at once rather than after it.
    std::ofstream reportFile;
    if (o.autopilot && !o.reportPath.empty()) {
        reportFile.open(o.reportPath);
        if (!reportFile) { err << "zelvo: cannot write " << o.reportPath << "\n"; return 2; }
    }

    if (!Engine::Get().LoadSceneNow(o.scene)) {
        err << "zelvo: cannot load scene \"" << o.scene << "\": " << LastError() << "\n";
        // A scene that exists but does not load is a bad asset; an unknown name is a bad flag.
        return SceneBuilder::SceneExists(o.scene) ? 1 : 2;
    }

    RunReport report;
    report.seed = seed;
    std::unique_ptr<Autopilot> pilot;
    // In a replay the autopilot is created as not driving, since the input comes from the
    // recording; it still observes each tick to fill the report.
    if (o.autopilot) pilot = std::make_unique<Autopilot>(report, o.seconds.value_or(kDefaultRunCap), o.runs,
                                                         /*driving=*/o.replayPath.empty(), o.awaySeconds);
    // An explicit frame count wins. Otherwise one run with the default cap gets 300 + 420 = 720
    // seconds, close to 43,200 steps, and without the autopilot the default is 10 seconds, close
    // to 600. The division is cut to a whole number.
    const long maxFrames = o.frames ? *o.frames
                           : o.autopilot ? static_cast<long>(o.runs * (o.seconds.value_or(kDefaultRunCap) + kMenuAllowance) / kStep)
                                         : static_cast<long>(o.seconds.value_or(10) / kStep);
    int code = 0;
    for (long frame = 0; frame < maxFrames; ++frame) {
        // A full-screen ad stops the game's frames; only the ad's clock runs.
        if (SandboxAdScreen::IsUp()) {
            // Ad steps count towards the frame limit too, so an ad that stays up cannot keep the
            // loop going for ever.
            AutopilotAds::Watch(kStep);
            continue;
        }
        // Input is chosen before the tick that uses it, and the result is read after it; swapping
        // these would pair the input with the wrong frame.
        if (pilot) pilot->Drive();
        Engine::Get().Tick(kStep);
        if (pilot) {
            pilot->Observe();
            if (pilot->Finished()) break;
        }
        if (Input::ReplayFinished()) break;
    }
    if (record.is_open()) {
        // Cleared so that WriteError cannot report an error left over from something earlier.
        errno = 0;
        for (const InputState& s : Input::recorded) record << s.Serialize() << "\n";
        Input::recording = false;
        for (const HttpAnswer& a : Http::recorded) record << "H " << Http::Serialize(a) << "\n";
        Http::recording = false;
        // Closing flushes what is still buffered, so a full disk may show only now; the stream is
        // tested after this.
        record.close();
        // A recording cut short would replay as something else; say so instead.
        if (!record) {
            err << "zelvo: cannot write the recording " << o.recordPath << ": " << WriteError() << "\n";
            // The run itself is still good, so the report is written all the same and the code is
            // returned at the end.
            code = 1;
        }
    }
    if (!pilot) return code;
    // A failed run returns before any report text is produced.
    if (!pilot->Failure().empty()) {
        err << "zelvo: " << pilot->Failure() << "\n";
        return 1;
    }
    // The autopilot finishes first, then the counts kept outside it are copied in; all of it must
    // be done before the report is turned into JSON.
    pilot->Finish();
    AutopilotAds::Fill(report);
    report.linksOpened = LinkOpener::opened;
    report.promoPagesShown = PromoSources::pagesShown;
    report.FillServiceCounts();
    const std::string json = report.ToJson();
    if (o.reportPath.empty()) {
        out << json;
    } else {
        errno = 0;
        reportFile << json;
        // Closed before the test for the same reason as the recording: buffered text may fail only
        // when flushed.
        reportFile.close();
        if (!reportFile) {
            err << "zelvo: cannot write the report " << o.reportPath << ": " << WriteError() << "\n";
            return 1;
        }
    }
    return code;
}
