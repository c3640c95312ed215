#pragma once
#include <string>
#include <string_view>
#include <vector>

// Engine log: every line goes to stderr and to an in-memory sink that tests read.
enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level = LogLevel::Info;
    std::string text;
};

void Log(std::string_view text);
void LogWarning(std::string_view text);
void LogError(std::string_view text);

class LogSink {
public:
    static const std::vector<LogLine>& Lines();
    static bool Contains(std::string_view text);
    static int Count(std::string_view text);
    static void Clear();
    // Headless runs and tests keep stderr quiet; the sink still records.
    static inline bool echoToStderr = true;
    static void Write(LogLevel level, std::string_view text);
    // Sees every line as it is written (the crash reporter keeps the last ones).
    static inline void (*observer)(LogLevel level, std::string_view text) = nullptr;
};

// The text of the most recent error line, or "" when there was none.
std::string LastError();
