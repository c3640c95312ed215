#pragma once
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>

// How the sandbox ad networks behave: per network a load time, a fill rate and a rate of
// load failures; for the test ads how long until they may be closed or skipped.
// Read from product.json ("sandbox"); flags such as --ad-fill google=0.5 override one value.
struct SandboxNetworkSettings {
    float loadSeconds = 1;
    float fill = 1;     // share of loads that bring an ad
    float failure = 0;  // share of loads that fail with an error before fill is decided
};

struct SandboxAdSettings {
    static inline std::map<std::string, SandboxNetworkSettings> networks = {
        {"google", {}}, {"facebook", {}}, {"unity", {}}};
    static inline float interstitialCloseAfter = 3;
    static inline float videoSkipAfter = 5;
    static inline float videoSeconds = 15;
    static inline float rewardedSeconds = 20;

    static const SandboxNetworkSettings& For(const std::string& network);
    // False with the offending key in `error`.
    static bool Configure(const nlohmann::json& sandbox, std::string& error);
    // "NETWORK=VALUE" for one of "loadSeconds", "fill", "failure"; false with a message.
    static bool Override(const std::string& what, const std::string& assignment, std::string& error);
    static void Reset();
};
