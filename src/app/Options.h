#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Everything the command line can ask of a game session.
struct Options {
    bool headless = false;
    bool autopilot = false;
    bool dev = false;
    bool mobile = false;
    std::optional<int> frames;
    std::optional<float> seconds;
    std::optional<uint64_t> seed;
    std::string dataDir;
    std::string now;
    std::string scene = "Splash";
    int runs = 1;
    // Autopilot: take the free-credit offers, staying this many seconds of game time away; < 0: none.
    double awaySeconds = -1;
    std::string reportPath;
    std::string recordPath;
    std::string replayPath;
    // A maker server for the configuration, the promo pictures and the XML list.
    std::string maker;
    // An XML more-games list for the game to read at start.
    std::string moreGamesXml;
    // Sandbox ad network overrides, each "NETWORK=VALUE".
    std::vector<std::string> adFill, adLatency, adFailure;
    // The device's in-app review service fails every request, so rating falls back to the store page.
    bool reviewFailure = false;
    // Client only.
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    std::string screenshotPath;
    float screenshotAfter = 5;
};
