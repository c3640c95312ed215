#pragma once
#include <chrono>
#include <iosfwd>
#include <memory>
#include <string>

#include "app/Options.h"

// Sets up what every game mode shares: log, random seed, device clock, preference store,
// first scene. False with a one-line message when something the player asked for is unusable.
class Session {
public:
    static bool Prepare(const Options& options, uint64_t& seedUsed, std::string& error);
    // Product settings, --maker and the sandbox ad network flags.
    static bool UseProduct(const Options& options, std::string& error);
    // How long the prefs tools wait for a game to let go of the data folder.
    static constexpr std::chrono::milliseconds kToolLockWait{3000};

    // Locks the data directory and opens its store; false with a message when the folder cannot
    // be used or another process holds it past `lockWait`.
    static bool OpenStore(const std::string& dataDir, std::string& error,
                          std::chrono::milliseconds lockWait = kToolLockWait);
    // Retries unsaved writes every frame of the current engine; the client also shows the first
    // save problem as a toast.
    static void WatchStore(bool toast);
    // Last try to save; writes that never landed (or a store that never opened) are said on `err`
    // and turn a successful exit code into 1.
    static int Finish(int code, std::ostream& err);
};
