#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

// How the device's services behave, for trying out the game's reactions: read from
// services.json in the data folder when there is one, e.g.
//   { "appServicesStatus": "missing", "gameServicesSignIn": "refuse" }
// Unknown keys and bad values are reported and the defaults kept.
struct ServiceSettings {
    // What the app-services dependency check answers: "available", "disabled", "invalid",
    // "missing", "permission", "updating", "update-required" or "other".
    std::string appServicesStatus = "available";
    // "accept" signs the local player in; "refuse" makes the sign-in fail.
    std::string gameServicesSignIn = "accept";
    std::string playerName = "Zelvo Driver";
    // The analytics event file is cut back to half this size when it grows past it.
    int64_t analyticsMaxBytes = 256 * 1024;

    static constexpr const char* kFileName = "services.json";

    static ServiceSettings& Current();
    // Back to the defaults, then the data folder's file if it has one.
    static void Load(const std::filesystem::path& folder);
};
