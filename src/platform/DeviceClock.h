#pragma once
#include <functional>

#include "platform/DateTimeText.h"

// Local time that a change of the system clock cannot move: a start moment (the local
// wall clock read once, or given with --now) plus the seconds a monotonic source has
// counted since.
class DeviceClock {
public:
    // Whole seconds; the fraction is dropped.
    static LocalDateTime Now();
    static void StartAt(const LocalDateTime& start);
    // Replaces the monotonic source (seconds, never decreasing), e.g. the engine's
    // unscaled simulated time for deterministic runs. Now() continues from where it was.
    static void UseElapsedSource(std::function<double()> elapsedSeconds);
    // Back to the system's wall clock (read again on next use) and steady_clock.
    static void Reset();
};
