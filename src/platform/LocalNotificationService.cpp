/*
 * Moves notifications from the store to the player and the game, and accepts new ones only for
 * registered channels. Start and Update both take what is due now and pass each entry to Deliver,
 * whose flag picks the event to raise. Deliver marks the entry before anything else, so what Start
 * has shown is no longer due at the next Update.
 */
#include "platform/LocalNotificationService.h"

#include <algorithm>

#include "platform/DeviceClock.h"
#include "platform/Log.h"
#include "platform/NotificationBanner.h"
#include "platform/NotificationStore.h"

ZELVO_COMPONENT(LocalNotificationService);

void LocalNotificationService::Start() {
    // What fell due while the game was closed is in the tray: shown now, not delivered to the game.
    for (const StoredNotification& entry : NotificationStore::Due(DeviceClock::Now())) Deliver(entry, false);
}

void LocalNotificationService::Update() {
    // Due returns copies, so marking entries or scheduling from a handler does not disturb this
    // loop; anything added meanwhile waits for the next Update.
    for (const StoredNotification& entry : NotificationStore::Due(DeviceClock::Now())) Deliver(entry, true);
}

void LocalNotificationService::Initialize(const std::vector<NotificationChannel>& list) {
    for (const NotificationChannel& channel : list) {
        // Checked against the list as it grows, so an id repeated within one call is added once.
        const bool known = std::any_of(channels.begin(), channels.end(),
                                       [&](const NotificationChannel& c) { return c.id == channel.id; });
        if (!known) channels.push_back(channel);
    }
}

std::optional<LocalNotification> LocalNotificationService::CreateNotification() const {
    if (!IsInitialized()) return std::nullopt;
    return LocalNotification{};
}

std::optional<PendingNotification> LocalNotificationService::ScheduleNotification(const LocalNotification& n) {
    const bool known =
        std::any_of(channels.begin(), channels.end(), [&](const NotificationChannel& c) { return c.id == n.group; });
    if (!known) {
        LogError("notifications: no channel \"" + n.group + "\" for \"" + n.title + "\"; not scheduled");
        return std::nullopt;
    }
    PendingNotification pending;
    pending.id = NotificationStore::Add(n);
    pending.notification = n;
    return pending;
}

void LocalNotificationService::Deliver(const StoredNotification& entry, bool whileRunning) {
    // Marked first, so a handler that queries the store already finds it delivered. The entry
    // passed on is the caller's copy and does not carry this delivery time.
    NotificationStore::MarkDelivered(entry.id, DeviceClock::Now());
    const LocalNotification& n = entry.notification;
    Log("Notification " + std::string(whileRunning ? "delivered" : "delivered while closed") + " [" + n.group + "] " +
        n.title + ": " + n.body + " (" + FormatDateTime(n.deliveryTime) + ")");
    NotificationBanner::Show(entry);
    if (whileRunning) LocalNotificationDelivered.Raise(entry);
    else LocalNotificationExpired.Raise(entry);
}
