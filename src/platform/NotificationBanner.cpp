/*
 * Runs a queue of banners against a single start time, which belongs to the front entry. Nothing
 * moves by itself: the queue advances when Current is called.
 */
#include "platform/NotificationBanner.h"

#include "platform/EngineStatics.h"
#include "platform/Time.h"

ZELVO_RESET_WITH(&NotificationBanner::Clear);

void NotificationBanner::Show(const StoredNotification& entry) {
    if (queue.empty()) shownAt = Time::unscaledTime;
    queue.push_back(entry);
}

std::optional<StoredNotification> NotificationBanner::Current() {
    while (!queue.empty() && Time::unscaledTime - shownAt > kSeconds) {
        queue.pop_front();
        // Stepped by the duration, not set to now: with a start at 10, a call at 15 drops the
        // first banner and counts the second from 14.5.
        shownAt += kSeconds;
    }
    // After a long pause of the frames the next banner still gets its full time.
    if (!queue.empty() && Time::unscaledTime - shownAt > kSeconds) shownAt = Time::unscaledTime;
    if (queue.empty()) return std::nullopt;
    return queue.front();
}

float NotificationBanner::Age() { return Time::unscaledTime - shownAt; }

void NotificationBanner::Clear() {
    queue.clear();
    shownAt = 0;
}
