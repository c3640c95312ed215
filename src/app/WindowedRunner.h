#pragma once
#include "app/Options.h"

// The game in a window; with --autopilot an attract mode, with --screenshot a picture.
int RunWindowed(const Options& options);
