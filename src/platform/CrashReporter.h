#pragma once
#include <filesystem>
#include <vector>

// Crash reports of the app-services stand-in. Once enabled, a fatal signal (segmentation
// fault, bus error, abort, illegal instruction, arithmetic fault) writes
// crashes/crash-<unix time>.txt in the data folder with the signal, a backtrace and the last
// log lines, using only async-signal-safe calls, then lets the signal end the process as
// it would have. Enabling also logs the reports an earlier run left, once each.
class CrashReporter {
public:
    static constexpr int kLinesKept = 40;

    static void Enable(const std::filesystem::path& dataFolder);
    static bool Enabled();
    // Puts the previous signal handlers back (tests).
    static void Disable();
    // Reports not yet mentioned by an earlier Enable, oldest first.
    static std::vector<std::filesystem::path> NewReports(const std::filesystem::path& dataFolder);
};
