#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/DateTimeText.h"

// A channel of the local-notification service: notifications are filed under one by id.
struct NotificationChannel {
    enum class Importance { Low, Default, High };
    enum class Style { Plain, PopUp };
    enum class LockScreen { Secret, Private, Public };

    std::string id;
    std::string name;
    std::string description;
    bool showsBadge = true;
    bool vibrates = true;
    bool light = false;
    Importance importance = Importance::Default;
    Style style = Style::PopUp;
    LockScreen lockScreen = LockScreen::Public;
    // Milliseconds off, on, off, ...; empty: the device's own pattern.
    std::vector<int> vibrationPattern;
};

// A notification as the game fills it in before scheduling it.
struct LocalNotification {
    std::string title;
    std::string body;
    // The channel id.
    std::string group;
    LocalDateTime deliveryTime;
    std::optional<int> badgeNumber;
    std::string smallIcon;
    std::string largeIcon;
};

// A notification the service keeps: pending until its time, then delivered.
struct StoredNotification {
    int64_t id = 0;
    LocalNotification notification;
    // Scheduled again should the device restart before it is due.
    bool reschedule = false;
    std::optional<LocalDateTime> deliveredAt;
    bool Delivered() const { return deliveredAt.has_value(); }
};

// The entry that scheduling hands back.
class PendingNotification {
public:
    int64_t id = 0;
    LocalNotification notification;
    bool reschedule = false;
    void SetReschedule(bool value);
};
