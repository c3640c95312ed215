#pragma once
#include <filesystem>
#include <functional>
#include <string>

#include "platform/DateTimeText.h"

// What the clock reads from the machine; tests put their own in.
struct ClockSources {
    // The local wall clock, which the player can set to anything.
    std::function<LocalDateTime()> wall;
    // Seconds since the machine started, counting time asleep (CLOCK_BOOTTIME); nobody sets it.
    std::function<double()> boot;
    // Differs after every restart of the machine; empty when unknown.
    std::function<std::string()> bootId;

    static ClockSources System();
};

// Local time that a change of the device clock cannot move: a start moment plus the seconds
// the boot-time clock has counted since. With an anchor file the start survives launches:
// within one boot every launch continues from the stored anchor, so setting the wall clock
// forward does not shorten a wait; after a restart of the machine the wall clock is read
// again, but never earlier than the last moment this clock handed out and stored.
class DeviceClock {
public:
    // Whole seconds; the fraction is dropped.
    static LocalDateTime Now();
    // A fixed start (--now); the anchor file is neither read nor written.
    static void StartAt(const LocalDateTime& start);
    // Replaces the elapsed-seconds source (never decreasing), e.g. the engine's simulated time
    // for deterministic runs. Now() continues from where it was. Such time is not real, so it
    // is no longer stored as trusted.
    static void UseElapsedSource(std::function<double()> elapsedSeconds);
    static void UseSources(ClockSources sources);
    // Where the anchor and the last trusted moment are kept; takes effect at the next start.
    static void UseAnchorFile(std::filesystem::path path);
    // Back to the system's sources, no anchor file, not started.
    static void Reset();
};
