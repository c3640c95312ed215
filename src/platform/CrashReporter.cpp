/*
 * Writes a report file when a fatal signal arrives and tracks which reports have been announced.
 * Enable prepares the path prefix, the alternate stack and the backtrace support, copies recent
 * log lines into a ring and then installs the handler; afterwards the log observer keeps feeding
 * the ring. OnFatalSignal works from that static storage because allocating inside a handler could
 * deadlock or crash again. NewReports skips reports that have a marker file beside them, which
 * Enable creates as it logs each one.
 */
#include "platform/CrashReporter.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

#include "BuildInfo.h"
#include "platform/Log.h"

namespace {
constexpr int kLineBytes = 256;
constexpr int kFrames = 64;
constexpr std::array<int, 5> kSignals = {SIGSEGV, SIGBUS, SIGABRT, SIGILL, SIGFPE};
constexpr const char* kFolderName = "crashes";
constexpr const char* kMentioned = ".mentioned";

// Everything the handler touches is prepared beforehand in fixed storage.
char reportPrefix[1024];
size_t reportPrefixLength = 0;
// Rows carry no terminating null, so a row is only readable together with its entry in ringLength.
char ring[CrashReporter::kLinesKept][kLineBytes];
int ringLength[CrashReporter::kLinesKept];
// sig_atomic_t lets the handler read each index whole even when it interrupts Remember. ringNext
// is the slot written next; ringCount grows to kLinesKept and stays there.
volatile sig_atomic_t ringNext = 0;
volatile sig_atomic_t ringCount = 0;
// What each signal did before Enable, in the order of kSignals, so that Disable can restore it.
struct sigaction previous[kSignals.size()];
bool enabled = false;
alignas(16) char alternateStack[64 * 1024];

// Text beyond kLineBytes is cut off. The bytes and their length are stored before the indices
// move, so while the ring is still filling, a signal that lands in the middle of a copy does not
// count the unfinished line.
void Remember(LogLevel, std::string_view text) {
    const int slot = ringNext;
    const size_t n = std::min(text.size(), static_cast<size_t>(kLineBytes));
    std::memcpy(ring[slot], text.data(), n);
    ringLength[slot] = static_cast<int>(n);
    ringNext = (slot + 1) % CrashReporter::kLinesKept;
    if (ringCount < CrashReporter::kLinesKept) ringCount = ringCount + 1;
}

void Put(int fd, const char* text, size_t n) {
    // write may accept fewer bytes than asked, so the loop sends the rest; on an error the
    // remainder is dropped and the handler carries on.
    while (n > 0) {
        const ssize_t written = write(fd, text, n);
        if (written <= 0) return;
        text += written;
        n -= static_cast<size_t>(written);
    }
}
void Put(int fd, const char* text) { Put(fd, text, std::strlen(text)); }

// Decimal digits of a non-negative number into buffer; returns the length.
size_t Digits(long long value, char* buffer) {
    char reversed[24];
    size_t n = 0;
    // Digits come out lowest first, so 305 is gathered as 5, 0, 3 and then turned round. The body
    // runs at least once, which makes 0 yield one digit instead of nothing.
    do {
        reversed[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 && n < sizeof reversed);
    for (size_t i = 0; i < n; ++i) buffer[i] = reversed[n - 1 - i];
    return n;
}

const char* SignalName(int sig) {
    switch (sig) {
        case SIGSEGV: return "SIGSEGV (segmentation fault)";
        case SIGBUS: return "SIGBUS (bus error)";
        case SIGABRT: return "SIGABRT (abort)";
        case SIGILL: return "SIGILL (illegal instruction)";
        case SIGFPE: return "SIGFPE (arithmetic fault)";
        default: return "fatal signal";
    }
}

void OnFatalSignal(int sig) {
    // The 32 extra bytes cover the at most 19 digits of the time plus ".txt" and its null, which
    // the five-byte copy below includes.
    char path[sizeof reportPrefix + 32];
    std::memcpy(path, reportPrefix, reportPrefixLength);
    size_t n = reportPrefixLength;
    n += Digits(static_cast<long long>(time(nullptr)), path + n);
    std::memcpy(path + n, ".txt", 5);
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        char number[24];
        Put(fd, "Zelvo Pursuit ");
        Put(fd, kAppVersion);
        Put(fd, " crash report\nsignal ");
        Put(fd, number, Digits(sig, number));
        Put(fd, " ");
        Put(fd, SignalName(sig));
        Put(fd, "\n\nbacktrace:\n");
        void* frames[kFrames];
        const int depth = backtrace(frames, kFrames);
        backtrace_symbols_fd(frames, depth, fd);
        Put(fd, "\nlast log lines:\n");
        const int count = ringCount, next = ringNext;
        for (int i = 0; i < count; ++i) {
            // Walks from the oldest line to the newest; adding kLinesKept keeps the left side of %
            // from going negative. With 40 kept, next 5 and count 40, i = 0 gives slot 5, the
            // oldest; with next 3 and count 3 it gives slot 0.
            const int slot = (next - count + i + CrashReporter::kLinesKept) % CrashReporter::kLinesKept;
            Put(fd, ring[slot], static_cast<size_t>(ringLength[slot]));
            Put(fd, "\n");
        }
        close(fd);
    }
    // SA_RESETHAND put the default action back: the signal ends the process as it would have.
    raise(sig);
}
}  // namespace

void CrashReporter::Enable(const std::filesystem::path& dataFolder) {
    // A second Enable must stop here: it would save our own handler in previous, and Disable could
    // no longer restore the original ones.
    if (enabled || dataFolder.empty()) return;
    const std::filesystem::path folder = dataFolder / kFolderName;
    const std::string prefix = (folder / "crash-").string();
    const std::string unusable = "crash reports: cannot use " + folder.string() + "; crashes will not be reported";
    // Equality is refused too, because the copy into reportPrefix also needs room for the null.
    if (prefix.size() >= sizeof reportPrefix) {
        LogError(unusable);
        return;
    }
    for (const std::filesystem::path& report : NewReports(dataFolder)) {
        LogWarning("An earlier run crashed; its crash report is " + report.string());
        // Opening the stream is enough to create the empty marker, for example
        // crash-1000.txt.mentioned, which makes NewReports pass over this report from now on.
        std::ofstream(std::filesystem::path(report).concat(kMentioned));
    }
    std::memcpy(reportPrefix, prefix.c_str(), prefix.size() + 1);
    reportPrefixLength = prefix.size();
    // The first backtrace loads the unwinder; doing it now keeps the handler free of that.
    void* warm[2];
    backtrace(warm, 2);
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_handler = OnFatalSignal;
    sigemptyset(&action.sa_mask);
    // The alternate stack lets a stack overflow still be reported.
    action.sa_flags = SA_RESETHAND | SA_ONSTACK;
    // The lines before reporting came on belong to the story of a crash too; they are kept before the
    // handlers go in, so a signal caught at any moment finds them.
    const auto& earlier = LogSink::Lines();
    // Only the newest lines fit the ring: with 100 earlier lines, copying starts at index 60.
    const size_t from = earlier.size() > kLinesKept ? earlier.size() - kLinesKept : 0;
    for (size_t i = from; i < earlier.size(); ++i) Remember(earlier[i].level, earlier[i].text);
    LogSink::observer = Remember;
    for (size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &action, &previous[i]);
    enabled = true;
    // Made last, so a folder that exists means a crash from then on is reported.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!ec) return;
    LogError(unusable);
    Disable();
}

bool CrashReporter::Enabled() { return enabled; }

void CrashReporter::Disable() {
    if (!enabled) return;
    // The handlers are restored first, so no new signal reaches OnFatalSignal while the ring is
    // being emptied.
    for (size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &previous[i], nullptr);
    LogSink::observer = nullptr;
    ringNext = 0;
    ringCount = 0;
    enabled = false;
}

std::vector<std::filesystem::path> CrashReporter::NewReports(const std::filesystem::path& dataFolder) {
    std::vector<std::filesystem::path> reports;
    std::error_code ec;
    // With the error code passed in, a crashes folder that does not exist yet gives an empty loop
    // instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(dataFolder / kFolderName, ec)) {
        const std::filesystem::path& p = entry.path();
        const std::string name = p.filename().string();
        if (name.rfind("crash-", 0) != 0 || p.extension() != ".txt") continue;
        if (std::filesystem::exists(std::filesystem::path(p).concat(kMentioned), ec)) continue;
        reports.push_back(p);
    }
    // Sorting by name gives oldest first because the names differ only in their Unix time, as long
    // as those times have equally many digits.
    std::sort(reports.begin(), reports.end());
    return reports;
}
