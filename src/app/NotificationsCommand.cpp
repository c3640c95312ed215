/*
 * Prints two lists from the notification store, pending before delivered, each under a heading
 * with its count; an empty list still gets its heading with (0).
 */
#include "app/NotificationsCommand.h"

#include <ostream>
#include <string>
#include <vector>

#include "platform/NotificationStore.h"

namespace {
void Section(std::ostream& out, const char* heading, const std::vector<StoredNotification>& list) {
    out << heading << " (" << list.size() << ")\n";
    for (const StoredNotification& e : list) {
        const LocalNotification& n = e.notification;
        out << "  " << FormatDateTime(n.deliveryTime) << "  " << n.group << "  \"" << n.title << "\"  \"" << n.body
            << "\"";
        // The actual time is added only when it is known and differs from the delivery time
        // already printed.
        if (e.deliveredAt && *e.deliveredAt != n.deliveryTime) out << "  (shown " << FormatDateTime(*e.deliveredAt) << ")";
        out << "\n";
    }
}
}  // namespace

int ListNotifications(std::ostream& out) {
    Section(out, "pending", NotificationStore::Pending());
    Section(out, "delivered", NotificationStore::Delivered());
    return 0;
}
