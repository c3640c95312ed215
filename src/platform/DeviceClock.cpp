#include "platform/DeviceClock.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <optional>

namespace {
double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

LocalDateTime SystemLocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
            // A leap second reads as 60; the stored form stops at 59.
            local.tm_sec > 59 ? 59 : local.tm_sec};
}

struct ClockState {
    std::optional<LocalDateTime> start;
    // Seconds already counted before the current source took over.
    double carried = 0;
    // The current source's reading at the moment it took over.
    double base = 0;
    std::function<double()> source = SteadySeconds;
};

ClockState& State() {
    static ClockState state;
    return state;
}

double Elapsed(const ClockState& state) { return state.carried + state.source() - state.base; }

ClockState& Started() {
    ClockState& state = State();
    if (!state.start) {
        state.start = SystemLocalTime();
        state.carried = 0;
        state.base = state.source();
    }
    return state;
}
}  // namespace

LocalDateTime DeviceClock::Now() {
    const ClockState& state = Started();
    return state.start->AddSeconds(static_cast<int64_t>(std::floor(Elapsed(state))));
}

void DeviceClock::StartAt(const LocalDateTime& start) {
    ClockState& state = State();
    state.start = start;
    state.carried = 0;
    state.base = state.source();
}

void DeviceClock::UseElapsedSource(std::function<double()> elapsedSeconds) {
    ClockState& state = Started();
    state.carried = Elapsed(state);
    state.source = elapsedSeconds ? std::move(elapsedSeconds) : SteadySeconds;
    state.base = state.source();
}

void DeviceClock::Reset() { State() = ClockState{}; }
