/*
 * Fills one process-wide settings object from an optional JSON file. Load resets it to the
 * defaults first, then reports keys that are unknown or of the wrong type, and finally copies over
 * the values that pass their own checks. A bad entry therefore costs only itself, and the rest of
 * the file still applies.
 */
#include "platform/ServiceSettings.h"

#include <array>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string_view>

#include "platform/Log.h"

namespace {
constexpr std::array<std::string_view, 8> kStatuses = {"available", "disabled",        "invalid", "missing",
                                                       "permission", "updating", "update-required", "other"};

constexpr std::array<std::string_view, 2> kSignIns = {"accept", "refuse"};

// A text setting that must be one of `allowed`; absent or of another type, it keeps `out`.
template <size_t N>
void Choice(const nlohmann::json& j, const std::string& path, const char* key, std::string& out,
            const std::array<std::string_view, N>& allowed) {
    // Silent here because Load's loop has already reported a wrong type.
    if (!j.contains(key) || !j[key].is_string()) return;
    const std::string value = j[key];
    for (std::string_view a : allowed)
        if (value == a) {
            out = value;
            return;
        }
    // Load resets the settings first, so the value kept in out is the default.
    LogError(path + ": \"" + key + "\" cannot be \"" + value + "\"; using \"" + out + "\"");
}
}  // namespace

ServiceSettings& ServiceSettings::Current() {
    static ServiceSettings settings;
    return settings;
}

void ServiceSettings::Load(const std::filesystem::path& folder) {
    ServiceSettings& s = Current();
    // Without this reset, values from an earlier folder would survive when the new one has no
    // file.
    s = ServiceSettings{};
    if (folder.empty()) return;
    const std::filesystem::path file = folder / kFileName;
    std::ifstream in(file);
    if (!in) return;
    const std::string path = file.string();
    // With exceptions turned off, malformed text gives a discarded value, which fails the
    // is_object test below.
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_object()) {
        LogError(path + ": not a JSON object; the services keep their defaults");
        return;
    }
    for (const auto& [key, value] : j.items()) {
        const bool known = key == "appServicesStatus" || key == "gameServicesSignIn" || key == "playerName" ||
                           key == "analyticsMaxBytes";
        // A number with a fraction part, such as 2048.0, is not an integer to the parser and is
        // reported as the wrong type.
        const bool typed = key == "analyticsMaxBytes" ? value.is_number_integer() : value.is_string();
        if (!known) LogError(path + ": unknown setting \"" + key + "\"");
        else if (!typed) LogError(path + ": \"" + key + "\" has the wrong type; using the default");
    }
    Choice(j, path, "appServicesStatus", s.appServicesStatus, kStatuses);
    Choice(j, path, "gameServicesSignIn", s.gameServicesSignIn, kSignIns);
    // An empty name keeps the default without a message.
    if (j.contains("playerName") && j["playerName"].is_string() && !j["playerName"].get<std::string>().empty())
        s.playerName = j["playerName"];
    if (j.contains("analyticsMaxBytes") && j["analyticsMaxBytes"].is_number_integer()) {
        const int64_t bytes = j["analyticsMaxBytes"];
        // The limit is inclusive: 1024 is taken, 1023 is logged and leaves the default.
        if (bytes >= 1024) s.analyticsMaxBytes = bytes;
        else LogError(path + ": \"analyticsMaxBytes\" must be at least 1024; using the default");
    }
}
