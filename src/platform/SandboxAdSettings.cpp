/*
 * Holds the sandbox's tuning values and changes them from JSON or from a single assignment,
 * checking ranges on the way. Configure and Override write to the same static fields, so the later
 * call wins, and SandboxAdNetwork reads them through For at each load. Neither can add a network:
 * both work only on names already in the map.
 */
#include "platform/SandboxAdSettings.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

namespace {

// A missing key is fine and leaves `out` as it was, as does a value that is refused. Both bounds
// are allowed.
bool ReadNumber(const nlohmann::json& j, const char* key, float low, float high, float& out, std::string& error) {
    const auto v = j.find(key);
    if (v == j.end()) return true;
    if (!v->is_number() || v->get<double>() < low || v->get<double>() > high) {
        std::ostringstream message;
        message << key << ": expected a number from " << low << " to " << high;
        error = message.str();
        return false;
    }
    out = v->get<float>();
    return true;
}

bool ParseValue(const std::string& text, float& out) {
    std::size_t used = 0;
    try {
        out = std::stof(text, &used);
    } catch (...) {
        return false;
    }
    // Refuses trailing text such as "0.5x". NaN must be stopped here, since it would pass
    // Override's range checks: both comparisons with it are false.
    return used == text.size() && std::isfinite(out);
}

}  // namespace

// An unknown network gets a load time of 1 second and a fill of 0, so its loads end in no fill
// rather than an error.
const SandboxNetworkSettings& SandboxAdSettings::For(const std::string& network) {
    static const SandboxNetworkSettings kAbsent{1, 0, 0};
    const auto it = networks.find(network);
    return it == networks.end() ? kAbsent : it->second;
}

bool SandboxAdSettings::Configure(const nlohmann::json& sandbox, std::string& error) {
    if (!sandbox.is_object()) {
        error = "expected an object";
        return false;
    }
    // Networks handled before a bad entry keep their new values; nothing is rolled back on
    // failure.
    for (auto& [name, s] : networks) {
        const auto n = sandbox.find(name);
        if (n == sandbox.end()) continue;
        if (!n->is_object()) {
            error = name + ": expected an object";
            return false;
        }
        std::string why;
        if (!ReadNumber(*n, "loadSeconds", 0, 60, s.loadSeconds, why) || !ReadNumber(*n, "fill", 0, 1, s.fill, why) ||
            !ReadNumber(*n, "failure", 0, 1, s.failure, why)) {
            error = name + "." + why;
            return false;
        }
    }
    return ReadNumber(sandbox, "interstitialCloseAfter", 0, 60, interstitialCloseAfter, error) &&
           ReadNumber(sandbox, "videoSkipAfter", 0, 60, videoSkipAfter, error) &&
           ReadNumber(sandbox, "videoSeconds", 1, 120, videoSeconds, error) &&
           ReadNumber(sandbox, "rewardedSeconds", 1, 120, rewardedSeconds, error);
}

bool SandboxAdSettings::Override(const std::string& what, const std::string& assignment, std::string& error) {
    const std::size_t eq = assignment.find('=');
    const std::string network = assignment.substr(0, eq);
    float value = 0;
    const auto it = networks.find(network);
    const float high = what == "loadSeconds" ? 60 : 1;
    if (eq == std::string::npos || it == networks.end() || !ParseValue(assignment.substr(eq + 1), value) || value < 0 ||
        value > high) {
        error = "expected NETWORK=VALUE with NETWORK one of google, facebook, unity and VALUE from 0 to " +
                std::string(what == "loadSeconds" ? "60" : "1") + ", got \"" + assignment + "\"";
        return false;
    }
    if (what == "loadSeconds") it->second.loadSeconds = value;
    else if (what == "fill") it->second.fill = value;
    else it->second.failure = value;
    return true;
}

// Repeats the starting values from the header, so a default changed there has to be changed here
// too.
void SandboxAdSettings::Reset() {
    networks = {{"google", {}}, {"facebook", {}}, {"unity", {}}};
    interstitialCloseAfter = 3;
    videoSkipAfter = 5;
    videoSeconds = 15;
    rewardedSeconds = 20;
}
