#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct AnalyticsParameter {
    std::string name;
    std::variant<int64_t, double, std::string> value;
};

// The app-services back end's analytics: each event goes with its parameters as one JSON
// line to analytics.jsonl in the data folder, e.g.
//   {"time":"12/24/2026 10:00:00","event":"progress","parameters":{"percent":0.5}}
// Past ServiceSettings::analyticsMaxBytes the oldest lines are dropped down to half of it.
// Detached from a data folder, events are only counted.
class Analytics {
public:
    static constexpr const char* kFileName = "analytics.jsonl";
    // The back end's standard events and parameters.
    static constexpr const char* kEventLogin = "login";
    static constexpr const char* kEventPostScore = "post_score";
    static constexpr const char* kEventLevelUp = "level_up";
    static constexpr const char* kParameterScore = "score";
    static constexpr const char* kParameterLevel = "level";

    // False (and a line) for an event without a name.
    static bool LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters = {});
    // Events sent by this process.
    static int EventsSent();
    static void Reset();
};
