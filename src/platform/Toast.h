#pragma once
#include <string>

// The short system toast: one line of text at the bottom of the screen for the platform's
// short duration; a new toast replaces the one showing. Headless runs log it.
//   Toast::Show("Successfully Rewarded 200 Coins");
//   if (Toast::IsShowing()) draw Toast::lastText, fading over Toast::Remaining()
struct Toast {
    // The platform's short duration, in seconds of real time.
    static constexpr float kShortSeconds = 2.0f;

    static void Show(const std::string& text);
    static bool IsShowing();
    // Seconds left on screen; 0 once gone.
    static float Remaining();

    static inline std::string lastText;
    // Time::unscaledTime when lastText was shown.
    static inline float shownAt = 0;
    // Toasts shown since the process started, so watchers can count the ones they missed.
    static inline int shownCount = 0;
};
