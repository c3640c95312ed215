#pragma once
#include <string>

// The short system toast. The desktop client draws the last text at the bottom of the screen.
struct Toast {
    static void Show(const std::string& text);
    static inline std::string lastText;
    // Time::unscaledTime when lastText was shown.
    static inline float shownAt = 0;
};
