#include "platform/Log.h"

#include <cstdio>

#include "platform/EngineStatics.h"

namespace {
// Never destroyed: components torn down with the engine at exit may still log.
std::vector<LogLine>& Store() {
    static auto* lines = new std::vector<LogLine>();
    return *lines;
}
// Long soak runs must not grow without bound.
constexpr size_t kMaxLines = 100000;
}  // namespace

void LogSink::Write(LogLevel level, std::string_view text) {
    auto& lines = Store();
    if (lines.size() >= kMaxLines) lines.erase(lines.begin(), lines.begin() + kMaxLines / 2);
    lines.push_back({level, std::string(text)});
    if (observer) observer(level, text);
    if (!echoToStderr) return;
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
}

const std::vector<LogLine>& LogSink::Lines() { return Store(); }

bool LogSink::Contains(std::string_view text) { return Count(text) > 0; }

int LogSink::Count(std::string_view text) {
    int n = 0;
    for (const auto& l : Store())
        if (l.text == text) ++n;
    return n;
}

void LogSink::Clear() { Store().clear(); }
// A fresh engine starts with an empty sink; where the lines go (echoToStderr) is a setting and stays.
ZELVO_RESET_WITH(&LogSink::Clear);

void Log(std::string_view text) { LogSink::Write(LogLevel::Info, text); }
void LogWarning(std::string_view text) { LogSink::Write(LogLevel::Warning, text); }
void LogError(std::string_view text) { LogSink::Write(LogLevel::Error, text); }

std::string LastError() {
    const auto& lines = Store();
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if (it->level == LogLevel::Error) return it->text;
    return {};
}
