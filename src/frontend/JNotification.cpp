/*
 * Turns reminder requests into local notifications on the device's service and shows toasts.
 * SetNotification and SetEngagementNotification first ask Allowed, register the channels if that
 * has not happened yet, and then hand each reminder to SendNotification, which builds and
 * schedules it. A stored flag, IsNotificationSet, keeps the come-back reminders from being
 * scheduled twice, and ScheduleDailyRewardReminder clears it to start them afresh.
 */
#include "frontend/JNotification.h"

#include "ads/AdsDataHelper.h"
#include "economy/PrefKeys.h"
#include "platform/DeviceClock.h"
#include "platform/FieldCodecs.h"
#include "platform/Prefs.h"
#include "platform/Routine.h"
#include "platform/Toast.h"

ZELVO_COMPONENT(JNotification);

void JNotification::Describe(Fields<JNotification>& f) {
    f.field("manager", &JNotification::manager)
        .message("InitializeNotification", &JNotification::InitializeNotification)
        .message("SetEngagementNotification", &JNotification::SetEngagementNotification)
        .message("ToastMessage", &JNotification::ToastMessage);
}

namespace {
struct Reminder {
    int hours;
    const char* title;
    const char* body;
};
// Hours count from the moment of scheduling, not from one another: a claim at 10:00 gives
// reminders at 11:00, 13:00 and 16:00.
constexpr Reminder kComeBack[] = {
    {1, "CHASE!", "Smash road in the most dangerous racing "},
    {3, "Get More Reward!", "Perform your combat skills"},
    {6, "Hi Again!", "Hit the Police car, Tap To Play"},
};

NotificationChannel Channel(std::string_view id, const char* name, const char* description) {
    NotificationChannel c;
    c.id = id;
    c.name = name;
    c.description = description;
    c.showsBadge = true;
    c.vibrates = true;
    c.light = false;
    c.importance = NotificationChannel::Importance::Default;
    c.style = NotificationChannel::Style::PopUp;
    c.lockScreen = NotificationChannel::LockScreen::Public;
    return c;
}

// Delivery while running has no effect of its own in the game; the banner is the service's.
Routine AfterDelivery() { co_await NextFrame(); }
}  // namespace

void JNotification::Awake() { instance = this; }

void JNotification::OnEnable() {
    if (!manager) return;
    // OnDisable must remove the handlers from the service that issued their ids, so that service
    // is kept apart from the manager field, which may be set to another one meanwhile.
    subscribedTo = manager;
    deliveredHandler = manager->LocalNotificationDelivered.Add([this](const StoredNotification&) {
        StartRoutine(AfterDelivery());
    });
    expiredHandler = manager->LocalNotificationExpired.Add([](const StoredNotification&) {});
}

void JNotification::OnDisable() {
    if (!subscribedTo) return;
    subscribedTo->LocalNotificationDelivered.Remove(deliveredHandler);
    subscribedTo->LocalNotificationExpired.Remove(expiredHandler);
    subscribedTo = nullptr;
}

// Without the configuration holder nothing may be registered or scheduled.
bool JNotification::Allowed() { return AdsDataHelper::instance && AdsDataHelper::instance->showNotification; }

void JNotification::InitializeNotification() {
    // A refusal by Allowed leaves isInitialize false, so a later call can still register the
    // channels once the configuration permits it.
    if (isInitialize || !Allowed()) return;
    if (manager)
        manager->Initialize({Channel(rewardID, "Rewards", "Reward Notification"),
                             Channel(engageMentID, "Default", "Default Notification")});
    isInitialize = true;
}

// Leaves the Allowed check and the channel registration to its callers. It gives up quietly when
// there is no service, or when the service yields no notification or no pending entry.
void JNotification::SendNotification(const std::string& title, const std::string& body,
                                     const LocalDateTime& deliveryTime, std::optional<int> badgeNumber,
                                     bool reschedule, const std::string& channelId, const std::string& smallIcon,
                                     const std::string& largeIcon) {
    if (!manager) return;
    std::optional<LocalNotification> n = manager->CreateNotification();
    if (!n) return;
    n->title = title;
    n->body = body;
    // The group carries the channel id; an empty one falls back to the reward channel.
    n->group = channelId.empty() ? std::string(rewardID) : channelId;
    n->deliveryTime = deliveryTime;
    n->smallIcon = smallIcon;
    n->largeIcon = largeIcon;
    if (badgeNumber) n->badgeNumber = badgeNumber;
    std::optional<PendingNotification> pending = manager->ScheduleNotification(*n);
    if (!pending) return;
    pending->SetReschedule(reschedule);
}

void JNotification::SetNotification(int hours, int minute, int seconds, const std::string& title,
                                    const std::string& msg, const std::string& notificationId) {
    if (!Allowed()) return;
    if (!isInitialize) InitializeNotification();
    // The three parts add up as an offset from now: 1 hour, 30 minutes and 15 seconds give 1800 s
    // + 1 h + 15 s, or 5415 s ahead. The LL widens the product before it could overflow an int.
    const LocalDateTime at = DeviceClock::Now().AddSeconds(minute * 60LL).AddHours(hours).AddSeconds(seconds);
    SendNotification(title, msg, at, std::nullopt, false, notificationId, {}, {});
}

void JNotification::SetEngagementNotification() {
    if (!Allowed()) return;
    if (!isInitialize) InitializeNotification();
    // The flag lives in Prefs rather than in a field, so repeated calls schedule nothing more
    // until ScheduleDailyRewardReminder resets it.
    if (Prefs::GetInt(PrefKeys::IsNotificationSet) != 0) return;
    Prefs::SetInt(PrefKeys::IsNotificationSet, 1);
    for (const Reminder& r : kComeBack)
        SendNotification(r.title, r.body, DeviceClock::Now().AddHours(r.hours), std::nullopt, false,
                         std::string(engageMentID), {}, {});
}

void JNotification::ScheduleDailyRewardReminder() {
    // Must come before SetEngagementNotification, which would otherwise return at the flag set by
    // the previous round. If notifications are not allowed, the flag stays 0 and a later call can
    // still schedule the trio.
    Prefs::SetInt(PrefKeys::IsNotificationSet, 0);
    SetNotification(24, 0, 0, "Today Reward", "Today Reward is available Tap to play and claim", std::string(rewardID));
    SetEngagementNotification();
}

void JNotification::ToastMessage(const std::string& msg) { Toast::Show(msg); }
