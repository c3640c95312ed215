#include "platform/DeviceClock.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include "platform/Log.h"

namespace {
// How often the moment handed out is stored as trusted: a restart loses at most this much.
constexpr int64_t kTrustEverySeconds = 60;

double BootSeconds() {
#ifdef CLOCK_BOOTTIME
    timespec ts{};
    if (clock_gettime(CLOCK_BOOTTIME, &ts) == 0) return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
#endif
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string SystemBootId() {
    std::ifstream in("/proc/sys/kernel/random/boot_id");
    std::string id;
    std::getline(in, id);
    return id;
}

LocalDateTime SystemLocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
            // A leap second reads as 60; the stored form stops at 59.
            local.tm_sec > 59 ? 59 : local.tm_sec};
}

// The stored anchor: at `bootSeconds` on the boot `bootId` the time was `moment`; `trusted`
// is the latest moment handed out since.
struct Anchor {
    std::string bootId;
    double bootSeconds = 0;
    LocalDateTime moment;
    LocalDateTime trusted;
};

std::optional<Anchor> ParseAnchor(std::istream& in) {
    Anchor a;
    bool haveBoot = false, haveMoment = false, haveTrusted = false;
    std::string line;
    while (std::getline(in, line)) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos) return std::nullopt;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "boot-id") {
            a.bootId = value;
        } else if (key == "boot-seconds") {
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), a.bootSeconds);
            if (ec != std::errc() || end != value.data() + value.size() || !std::isfinite(a.bootSeconds)) return std::nullopt;
            haveBoot = true;
        } else if (key == "anchor" || key == "trusted") {
            const auto when = ParseDateTime(value);
            if (!when) return std::nullopt;
            (key == "anchor" ? a.moment : a.trusted) = *when;
            (key == "anchor" ? haveMoment : haveTrusted) = true;
        }
    }
    if (!haveBoot || !haveMoment || !haveTrusted) return std::nullopt;
    return a;
}

struct ClockState {
    ClockSources sources = ClockSources::System();
    std::optional<LocalDateTime> start;
    // Seconds already counted before the current source took over.
    double carried = 0;
    // The current source's reading at the moment it took over.
    double base = 0;
    // Empty: the boot clock of `sources`.
    std::function<double()> elapsed;
    std::filesystem::path anchorFile;
    // The anchor in use while real boot time is counted; unset when nothing is stored.
    std::optional<Anchor> anchor;
    bool warnedWrite = false;
    // The last reading: the clock is read every frame and its calendar moves once a second.
    std::optional<LocalDateTime> lastStart;
    int64_t lastSeconds = 0;
    LocalDateTime last;
};

ClockState& State() {
    static ClockState state;
    return state;
}

double Source(const ClockState& state) { return state.elapsed ? state.elapsed() : state.sources.boot(); }

double Elapsed(const ClockState& state) { return state.carried + Source(state) - state.base; }

void WriteAnchor(ClockState& state) {
    const Anchor& a = *state.anchor;
    std::ostringstream text;
    text.precision(17);
    text << "boot-id=" << a.bootId << "\nboot-seconds=" << a.bootSeconds << "\nanchor=" << FormatDateTime(a.moment)
         << "\ntrusted=" << FormatDateTime(a.trusted) << "\n";
    // Written aside and renamed, so a crash mid-write leaves the previous anchor intact.
    std::filesystem::path temp = state.anchorFile;
    temp += ".tmp";
    std::error_code ec;
    {
        std::ofstream out(temp, std::ios::trunc);
        out << text.str();
        out.close();
        if (!out) ec = std::make_error_code(std::errc::io_error);
    }
    if (!ec) std::filesystem::rename(temp, state.anchorFile, ec);
    if (ec && !state.warnedWrite) {
        state.warnedWrite = true;
        LogWarning("clock: cannot store the time anchor in " + state.anchorFile.string() + ": " + ec.message());
    }
}

std::optional<Anchor> ReadAnchor(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    auto anchor = ParseAnchor(in);
    if (!anchor) LogWarning("clock: ignoring the unreadable time anchor " + path.string());
    return anchor;
}

// Picks the start moment: the stored anchor within the same boot, else the wall clock,
// held at or after the last trusted moment.
LocalDateTime Anchored(ClockState& state) {
    const LocalDateTime wall = state.sources.wall();
    if (state.anchorFile.empty()) return wall;
    const double boot = state.sources.boot();
    const std::string bootId = state.sources.bootId();
    const std::optional<Anchor> stored = ReadAnchor(state.anchorFile);
    LocalDateTime start = wall;
    if (stored && stored->bootId == bootId && boot >= stored->bootSeconds) {
        start = stored->moment.AddSeconds(static_cast<int64_t>(std::floor(boot - stored->bootSeconds)));
        state.anchor = *stored;
    } else {
        if (stored && stored->trusted > start) start = stored->trusted;
        state.anchor = Anchor{bootId, boot, start, start};
    }
    if (start > state.anchor->trusted) state.anchor->trusted = start;
    WriteAnchor(state);
    return start;
}

ClockState& Started() {
    ClockState& state = State();
    if (!state.start) {
        state.start = Anchored(state);
        state.carried = 0;
        state.base = Source(state);
    }
    return state;
}
}  // namespace

ClockSources ClockSources::System() { return {SystemLocalTime, BootSeconds, SystemBootId}; }

LocalDateTime DeviceClock::Now() {
    ClockState& state = Started();
    const auto seconds = static_cast<int64_t>(std::floor(Elapsed(state)));
    if (state.lastStart != state.start || state.lastSeconds != seconds) {
        state.last = state.start->AddSeconds(seconds);
        state.lastStart = state.start;
        state.lastSeconds = seconds;
    }
    const LocalDateTime now = state.last;
    if (state.anchor && !state.elapsed && state.anchor->trusted.SecondsUntil(now) >= kTrustEverySeconds) {
        state.anchor->trusted = now;
        WriteAnchor(state);
    }
    return now;
}

void DeviceClock::StartAt(const LocalDateTime& start) {
    ClockState& state = State();
    state.start = start;
    state.anchor.reset();
    state.carried = 0;
    state.base = Source(state);
}

void DeviceClock::UseElapsedSource(std::function<double()> elapsedSeconds) {
    ClockState& state = State();
    if (state.start) state.carried = Elapsed(state);
    state.elapsed = std::move(elapsedSeconds);
    state.base = Source(state);
}

void DeviceClock::UseSources(ClockSources sources) {
    ClockState& state = State();
    if (state.start) state.carried = Elapsed(state);
    state.sources = std::move(sources);
    state.base = Source(state);
}

void DeviceClock::UseAnchorFile(std::filesystem::path path) {
    ClockState& state = State();
    state.anchorFile = std::move(path);
    state.warnedWrite = false;
}

void DeviceClock::Reset() { State() = ClockState{}; }
