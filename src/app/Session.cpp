#include "app/Session.h"

#include <chrono>

#include "platform/Application.h"
#include "platform/DataDirectory.h"
#include "platform/DateTimeText.h"
#include "platform/DeviceClock.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/ServiceData.h"
#include "platform/SqlitePrefStore.h"
#include "platform/Time.h"

bool Session::OpenStore(const std::string& dataDir, std::string& error) {
    const auto dir = DataDirectory::Prepare(dataDir);
    if (!dir) {
        error = "cannot use the data directory " + (dataDir.empty() ? std::string("(default)") : dataDir);
        return false;
    }
    auto store = std::make_unique<SqlitePrefStore>(DataDirectory::PrefsFile(*dir));
    ServiceData::Attach(*dir, store->File(), store->IsPersistent());
    Prefs::Use(std::move(store));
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
    if (options.headless) {
        // Simulated time only, so that the same seed and data give the same run.
        DeviceClock::UseElapsedSource([] { return Time::unscaledTimeAsDouble; });
    }
    if (options.replayPath.empty() && !OpenStore(options.dataDir, error)) return false;
    // The player's own clock, kept with their data; a set --now or a replay stores nothing.
    if (options.replayPath.empty() && options.now.empty())
        DeviceClock::UseAnchorFile(DataDirectory::Resolve(options.dataDir) / "clock-anchor");
    return true;
}
