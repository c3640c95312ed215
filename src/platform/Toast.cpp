#include "platform/Toast.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/Time.h"

void Toast::Show(const std::string& text) {
    lastText = text;
    shownAt = Time::unscaledTime;
    ++shownCount;
    Log("Toast: " + text);
}

float Toast::Remaining() {
    if (lastText.empty()) return 0;
    const float age = Time::unscaledTime - shownAt;
    // A toast from before an engine reset (time went back) is gone.
    if (age < 0) return 0;
    return std::max(kShortSeconds - age, 0.0f);
}

bool Toast::IsShowing() { return Remaining() > 0; }
