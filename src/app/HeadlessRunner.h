#pragma once
#include <cstdint>
#include <ostream>

#include "app/Options.h"

// Runs the scenes without a window at a fixed 1/60 s step, as fast as the CPU allows.
// With the autopilot it plays whole sessions and prints the run report.
int RunHeadless(const Options& options, uint64_t seed, std::ostream& out, std::ostream& err);
