#pragma once
#include <cstdint>
#include <vector>

#include "platform/LocalNotification.h"

// The service's pending and delivered notifications: a table of their own in the
// preference file (see ServiceData), read once per attach and written through at once,
// so that they survive restarts as a phone's do. Detached: memory only.
class NotificationStore {
public:
    // Delivered entries kept for the listing; older ones are dropped.
    static constexpr int kDeliveredKept = 50;

    // Sorted by delivery time, then by scheduling order.
    static std::vector<StoredNotification> All();
    static std::vector<StoredNotification> Pending();
    static std::vector<StoredNotification> Delivered();
    // Pending entries whose delivery time is `now` or earlier.
    static std::vector<StoredNotification> Due(const LocalDateTime& now);

    static int64_t Add(const LocalNotification& notification);
    static void SetReschedule(int64_t id, bool reschedule);
    static void MarkDelivered(int64_t id, const LocalDateTime& at);

    // Notifications scheduled by this process.
    static int ScheduledCount();
    // Forgets the memory copy and the count (tests; a fresh process).
    static void Reset();
};
