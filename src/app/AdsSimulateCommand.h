#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "BuildInfo.h"

// `zelvo ads simulate CONFIG SCRIPT`: the real ad controller, adapters and sandbox networks,
// headless, on a scripted timeline, so the maker can check a configuration's ad cadence
// before publishing it. Script lines: "<game-seconds> <request> [args]" ('#' starts a comment).
// Every shown ad is watched to its end and closed at once; one JSON line per request.
struct AdsSimulateOptions {
    std::string configPath;
    std::string scriptPath;
    std::string os = "Android OS 10 / API-29";
    int age = 22;
    std::string appVersion = kAppVersion;
    std::vector<std::string> absent;  // google, unity, facebook, social
    std::vector<std::string> fill;    // NETWORK=0..1
    bool notAccepted = false;
};

int RunAdsSimulate(const AdsSimulateOptions& options, std::ostream& out, std::ostream& err);
