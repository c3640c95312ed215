#pragma once
#include <optional>
#include <vector>

#include "platform/Component.h"
#include "platform/FieldDecl.h"
#include "platform/LocalNotification.h"
#include "platform/Ref.h"
#include "platform/ServiceEvent.h"

// The device's local-notification service: channels, scheduling and delivery. Pending
// notifications live in NotificationStore, so they outlast the game. While the game runs,
// one that falls due is delivered: logged, shown as a banner at the top of the screen and
// raised on LocalNotificationDelivered. Those that fell due while the game was closed are
// shown at the next start and raised on LocalNotificationExpired, as a phone's would be
// found in its tray.
class LocalNotificationService : public Component {
public:
    std::vector<NotificationChannel> channels;

    ServiceEvent<const StoredNotification&> LocalNotificationDelivered;
    ServiceEvent<const StoredNotification&> LocalNotificationExpired;

    void Start() override;
    void Update() override;

    // Registers the channels; a channel registered again keeps its first settings.
    void Initialize(const std::vector<NotificationChannel>& list);
    bool IsInitialized() const { return !channels.empty(); }
    // None until channels are registered.
    std::optional<LocalNotification> CreateNotification() const;
    // None when the notification names no registered channel.
    std::optional<PendingNotification> ScheduleNotification(const LocalNotification& notification);

    static void Describe(Fields<LocalNotificationService>&) {}

private:
    void Deliver(const StoredNotification& entry, bool whileRunning);
};
