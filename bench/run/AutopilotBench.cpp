#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>
#include <string>

#include <unistd.h>

#include "app/HeadlessRunner.h"
#include "app/Options.h"
#include "app/Session.h"
#include "platform/Log.h"

// One minute of autopilot play, simulated headless from a fresh data folder: menu, run and the
// pages after it, as `zelvo --headless --autopilot --seconds 60` plays it.
static void BM_AutopilotMinute(benchmark::State& state) {
    // One folder per process: benches run side by side would hold each other's lock.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("zelvo-bench-autopilot-" + std::to_string(::getpid()));
    Options o;
    o.headless = true;
    o.autopilot = true;
    o.seconds = 60.0f;
    o.seed = 7;
    o.now = "12/24/2026 09:00:00";
    o.dataDir = dir.string();
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(dir);
        uint64_t seed = 0;
        std::string error;
        if (!Session::Prepare(o, seed, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        std::ostringstream out, err;
        state.ResumeTiming();
        const int code = RunHeadless(o, seed, out, err);
        state.PauseTiming();
        Session::Finish(code, err);
        if (code != 0) state.SkipWithError(err.str().c_str());
        state.ResumeTiming();
    }
    LogSink::Clear();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AutopilotMinute)->Unit(benchmark::kMillisecond);
