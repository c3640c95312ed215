#include "app/Session.h"

#include <chrono>
#include <memory>
#include <ostream>

#include "ads/JAds.h"
#include "promo/PromoSources.h"
#include "platform/Application.h"
#include "platform/DataDirectory.h"
#include "platform/DataFolderLock.h"
#include "platform/DateTimeText.h"
#include "platform/DeviceClock.h"
#include "platform/Engine.h"
#include "platform/Http.h"
#include "platform/LinkOpener.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/SandboxAdNetwork.h"
#include "platform/SandboxAdSettings.h"
#include "platform/ServiceData.h"
#include "platform/SqlitePrefStore.h"
#include "platform/Time.h"
#include "platform/Toast.h"

bool Session::OpenStore(const std::string& dataDir, std::string& error, std::chrono::milliseconds lockWait) {
    const auto dir = DataDirectory::Prepare(dataDir);
    if (!dir) {
        error = "cannot use the data directory " + (dataDir.empty() ? std::string("(default)") : dataDir);
        return false;
    }
    if (!DataFolderLock::Acquire(*dir, lockWait, error)) return false;
    auto store = std::make_unique<SqlitePrefStore>(DataDirectory::PrefsFile(*dir));
    ServiceData::Attach(*dir, store->File(), store->IsPersistent());
    Prefs::Use(std::move(store));
    return true;
}

bool Session::UseProduct(const Options& options, std::string& error) {
    if (!JAds::Load(JAds::DefaultPath(), error)) return false;
    if (!options.maker.empty() && !JAds::UseMaker(options.maker, error)) return false;
    PromoSources::moreGamesXml = options.moreGamesXml;
    struct Override {
        const char* flag;
        const char* what;
        const std::vector<std::string>& assignments;
    };
    const Override overrides[] = {{"--ad-fill", "fill", options.adFill},
                                  {"--ad-latency", "loadSeconds", options.adLatency},
                                  {"--ad-failure", "failure", options.adFailure}};
    for (const Override& o : overrides)
        for (const std::string& assignment : o.assignments)
            if (!SandboxAdSettings::Override(o.what, assignment, error)) {
                error = std::string(o.flag) + ": " + error;
                return false;
            }
    // Headless answers arrive on frames of simulated time, and links are only listed.
    Http::simulatedTime = options.headless;
    LinkOpener::recordOnly = options.headless;
    return true;
}

bool Session::Prepare(const Options& options, uint64_t& seedUsed, std::string& error) {
    Application::isEditor = options.dev;
    Application::isMobilePlatform = options.mobile;
    if (!options.now.empty()) {
        const auto start = ParseDateTime(options.now);
        if (!start) {
            error = "--now: expected \"MM/dd/yyyy HH:mm:ss\", got \"" + options.now + "\"";
            return false;
        }
        DeviceClock::StartAt(*start);
    }
    seedUsed = options.seed ? *options.seed
                            : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    Random::InitState(seedUsed);
    SandboxAdNetwork::Seed(seedUsed);
    if (options.headless) {
        // Simulated time only, so that the same seed and data give the same run.
        DeviceClock::UseElapsedSource([] { return Time::unscaledTimeAsDouble; });
    }
    if (!UseProduct(options, error)) return false;
    // A second game on the same folder would overwrite this one's progress: it stops at once.
    if (options.replayPath.empty() && !OpenStore(options.dataDir, error, std::chrono::milliseconds(0))) return false;
    // The player's own clock, kept with their data; a set --now or a replay stores nothing.
    if (options.replayPath.empty() && options.now.empty())
        DeviceClock::UseAnchorFile(DataDirectory::Resolve(options.dataDir) / "clock-anchor");
    return true;
}

void Session::WatchStore(bool toast) {
    // Hooks run as copies: the once-only mark lives outside the lambda.
    auto shown = std::make_shared<bool>(false);
    Engine::Get().AddPhaseHook(Engine::Phase::Render, [toast, shown] {
        PrefStore& store = Prefs::Store();
        store.Pump();
        if (!toast || *shown) return;
        const std::string problem = store.SaveProblem();
        if (problem.empty()) return;
        Toast::Show("progress is not being saved: " + problem);
        *shown = true;
    });
}

int Session::Finish(int code, std::ostream& err) {
    PrefStore& store = Prefs::Store();
    store.Flush();
    const std::string problem = store.SaveProblem();
    // A failed command has said why already; the store's failures were logged as they happened.
    if (problem.empty() || code != 0) return code;
    err << "zelvo: progress was not saved: " << problem << "\n";
    return 1;
}
