#pragma once
#include <memory>
#include <string>

#include "app/Options.h"

// Sets up what every game mode shares: log, random seed, device clock, preference store,
// first scene. False with a one-line message when something the player asked for is unusable.
class Session {
public:
    static bool Prepare(const Options& options, uint64_t& seedUsed, std::string& error);
    // Opens the store of the data directory; false with a message when it cannot be used.
    // Product settings, --maker and the sandbox ad network flags.
    static bool UseProduct(const Options& options, std::string& error);
    static bool OpenStore(const std::string& dataDir, std::string& error);
};
