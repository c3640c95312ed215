#pragma once
#include <functional>
#include <string>

// How the desktop client runs. The scene is loaded before RunClient is called.
struct ClientOptions {
    int width = 1280, height = 720;
    bool fullscreen = false;
    bool mobile = false;
    // When set: step fixed 1/60 s frames until screenshotAfter seconds of game time,
    // write the frame as a PNG and return.
    std::string screenshotPath;
    float screenshotAfter = 0;
    // Called before every engine tick (the autopilot).
    std::function<void()> beforeTick;
    // Watches a full-screen ad for one step in place of the player (autopilot, screenshots).
    std::function<void(double)> watchAd;
    // The loop ends when this answers true.
    std::function<bool()> finished;
};

// Opens the window and runs the frame loop until the window closes, the game quits,
// `finished` answers true or the screenshot is written. Returns the process exit code.
int RunClient(const ClientOptions& options);
