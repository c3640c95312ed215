#include "platform/Toast.h"

#include "platform/Log.h"
#include "platform/Time.h"

void Toast::Show(const std::string& text) {
    lastText = text;
    shownAt = Time::unscaledTime;
    Log("Toast: " + text);
}
