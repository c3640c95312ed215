#pragma once
#include <string>

#include "BuildInfo.h"

struct Application {
    // The --dev flag: development-only log lines and editor paths.
    static inline bool isEditor = false;
    // The --mobile flag: phone behaviour on a desktop.
    static inline bool isMobilePlatform = false;
    static inline std::string version = kAppVersion;
    static inline std::string identifier = "com.zelvo.pursuit";
    static inline std::string productName = "Zelvo Pursuit";
    static inline std::string operatingSystem = "Linux";
    static inline bool isFocused = true;
    // Set by the ad controller: the client keeps the screen saver off.
    static inline bool keepScreenAwake = false;
    static inline int targetFrameRate = 60;
    // Nothing is drawn (headless runs): motion only the eye would see may be left out.
    static inline bool isBatchMode = false;
    static void Quit() { quitRequested = true; }
    static inline bool quitRequested = false;
};
