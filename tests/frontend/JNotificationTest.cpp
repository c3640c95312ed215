/*
 * Checks which local notifications the game schedules, for when and under which channel, against a
 * device clock that starts at 10:00 on 24 December 2026 and advances with engine time. The
 * component under test hands its work to a notification service, and the results are read back
 * from the notification store. A remote configuration flag gates registering and scheduling, and a
 * stored preference keeps the engagement trio from being scheduled twice. The clock and the store
 * are process-wide, so the fixture resets both before and after a test.
 */
#include "frontend/JNotification.h"

#include <gtest/gtest.h>

#include "../platform/EngineTestSupport.h"
#include "ads/AdsDataHelper.h"
#include "economy/PrefKeys.h"
#include "platform/DeviceClock.h"
#include "platform/MemoryPrefStore.h"
#include "platform/NotificationBanner.h"
#include "platform/NotificationStore.h"
#include "platform/Prefs.h"
#include "platform/Time.h"
#include "platform/Toast.h"

namespace {

// One expected pending notification, with the delivery time written as FormatDateTime prints it:
// month, day, year and a 24-hour time.
struct Expected {
    const char* at;
    const char* channel;
    const char* title;
    const char* body;
};

class JNotificationTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Prefs::Use(std::make_unique<MemoryPrefStore>());
        DeviceClock::Reset();
        // Tying the clock to unscaled engine time lets Step move the device time forward, which
        // the delivery test relies on; the wall clock plays no part.
        DeviceClock::UseElapsedSource([] { return Time::unscaledTimeAsDouble; });
        DeviceClock::StartAt({2026, 12, 24, 10, 0, 0});
        NotificationStore::Reset();
        NotificationBanner::Clear();
        config = Make("Config")->AddComponent<AdsDataHelper>();
        // Scheduling is gated by this flag, so the fixture turns it on and the gating test turns
        // it off again.
        config->showNotification = true;
        service = Make("Device")->AddComponent<LocalNotificationService>();
        GameObject* holder = Make("Notifications");
        // The holder stays inactive until the service is assigned, because the component
        // subscribes to the service's events when it is enabled. Activated earlier, it would have
        // no manager to subscribe to.
        holder->SetActive(false);
        notification = holder->AddComponent<JNotification>();
        notification->manager = service;
        holder->SetActive(true);
    }
    void TearDown() override {
        NotificationStore::Reset();
        NotificationBanner::Clear();
        DeviceClock::Reset();
        EngineTest::TearDown();
    }
    // Compares by position, so both the number and the order of the pending entries count. It also
    // requires that none has a badge or repeats, which makes it unfit for notifications sent with
    // those options.
    static void ExpectPending(const std::vector<Expected>& expected) {
        const auto pending = NotificationStore::Pending();
        // The size has to match before the loop, which indexes both lists with the same counter.
        ASSERT_EQ(pending.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            const LocalNotification& n = pending[i].notification;
            EXPECT_EQ(FormatDateTime(n.deliveryTime), expected[i].at) << i;
            EXPECT_EQ(n.group, expected[i].channel) << i;
            EXPECT_EQ(n.title, expected[i].title) << i;
            EXPECT_EQ(n.body, expected[i].body) << i;
            EXPECT_FALSE(n.badgeNumber) << i;
            EXPECT_FALSE(pending[i].reschedule) << i;
        }
    }

    AdsDataHelper* config = nullptr;
    LocalNotificationService* service = nullptr;
    JNotification* notification = nullptr;
};

// The start time of 10:00 plus one, three and six hours. The texts are compared exactly, including
// the space at the end of the first body.
const std::vector<Expected> kTrioFromTen = {
    {"12/24/2026 11:00:00", "game_engagement", "CHASE!", "Smash road in the most dangerous racing "},
    {"12/24/2026 13:00:00", "game_engagement", "Get More Reward!", "Perform your combat skills"},
    {"12/24/2026 16:00:00", "game_engagement", "Hi Again!", "Hit the Police car, Tap To Play"},
};

TEST_F(JNotificationTest, TheComeBackTrioIsScheduledOnceWithItsChannels) {
    // No explicit initialization comes first; the call registers the channels itself, as the next
    // checks show.
    notification->SetEngagementNotification();
    EXPECT_TRUE(notification->isInitialize);
    ASSERT_EQ(service->channels.size(), 2u);
    const NotificationChannel& reward = service->channels[0];
    EXPECT_EQ(reward.id, "game_reward");
    EXPECT_EQ(reward.name, "Rewards");
    EXPECT_EQ(reward.description, "Reward Notification");
    EXPECT_EQ(service->channels[1].id, "game_engagement");
    EXPECT_EQ(service->channels[1].name, "Default");
    EXPECT_EQ(service->channels[1].description, "Default Notification");
    for (const NotificationChannel& c : service->channels) {
        EXPECT_TRUE(c.showsBadge && c.vibrates && !c.light);
        EXPECT_EQ(c.importance, NotificationChannel::Importance::Default);
        EXPECT_EQ(c.style, NotificationChannel::Style::PopUp);
        EXPECT_EQ(c.lockScreen, NotificationChannel::LockScreen::Public);
        EXPECT_TRUE(c.vibrationPattern.empty());
    }
    EXPECT_EQ(Prefs::GetInt(PrefKeys::IsNotificationSet), 1);
    ExpectPending(kTrioFromTen);

    Step(60);
    // The stored IsNotificationSet value of 1 stops this second call, so the count stays at 3
    // instead of rising to 6.
    notification->SetEngagementNotification();
    EXPECT_EQ(NotificationStore::Pending().size(), 3u) << "already set: nothing more";
}

TEST_F(JNotificationTest, WithoutTheRemoteFlagOrItsHolderNothingIsRegisteredOrScheduled) {
    struct Case {
        const char* name;
        bool holder;
    } cases[] = {{"flag off", true}, {"no configuration holder", false}};
    // The two rows share one fixture and run in order: the first keeps the holder with its flag
    // off, the second removes the holder as well. Nothing is reset in between, as neither row
    // should leave anything behind.
    for (const Case& c : cases) {
        config->showNotification = false;
        if (!c.holder) AdsDataHelper::instance = nullptr;
        notification->InitializeNotification();
        notification->SetEngagementNotification();
        notification->SetNotification(1, 0, 0, "Title", "Body", "game_reward");
        notification->ScheduleDailyRewardReminder();
        EXPECT_FALSE(notification->isInitialize) << c.name;
        EXPECT_TRUE(service->channels.empty()) << c.name;
        EXPECT_TRUE(NotificationStore::All().empty()) << c.name;
        // Toasts do not depend on the remote flag or on the holder.
        notification->ToastMessage("Still toasts");
        EXPECT_EQ(Toast::lastText, "Still toasts") << c.name;
    }
    Prefs::SetInt(PrefKeys::IsNotificationSet, 0);
    // The second row cleared the instance, so it is put back to test the flag alone again.
    AdsDataHelper::instance = config;
    config->showNotification = false;
    notification->SetEngagementNotification();
    // The default of 7 differs from the stored 0, so reading 0 shows that the key is still there
    // and was neither removed nor raised to 1.
    EXPECT_EQ(Prefs::GetInt(PrefKeys::IsNotificationSet, 7), 0) << "the stored flag is not touched";
    EXPECT_FALSE(Prefs::HasKey(PrefKeys::Notification));
}

TEST_F(JNotificationTest, SendNotificationFilesAnEmptyChannelUnderRewards) {
    notification->InitializeNotification();
    const LocalDateTime at{2026, 12, 25, 8, 30, 0};
    // The empty channel name is the case under test. Badge, repeat flag and icons must arrive in
    // the store unchanged.
    notification->SendNotification("Gift", "Open it", at, 3, true, "", "small", "large");
    notification->SendNotification("Chase", "Go", at, std::nullopt, false, "game_engagement", "", "");
    const auto pending = NotificationStore::Pending();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].notification.group, "game_reward");
    EXPECT_EQ(pending[0].notification.badgeNumber, 3);
    EXPECT_EQ(pending[0].notification.smallIcon, "small");
    EXPECT_EQ(pending[0].notification.largeIcon, "large");
    EXPECT_TRUE(pending[0].reschedule);
    EXPECT_EQ(pending[1].notification.group, "game_engagement");
    EXPECT_FALSE(pending[1].reschedule);
}

TEST_F(JNotificationTest, SetNotificationAddsMinutesHoursAndSeconds) {
    // The arguments are hours, minutes and seconds, and minutes may exceed 59: 2 h + 90 min + 45 s
    // is 3 h 30 min 45 s, which turns 10:00:00 into 13:30:45.
    notification->SetNotification(2, 90, 45, "Later", "Soon", "");
    const auto pending = NotificationStore::Pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(FormatDateTime(pending[0].notification.deliveryTime), "12/24/2026 13:30:45");
    EXPECT_EQ(pending[0].notification.group, "game_reward");
    EXPECT_TRUE(notification->isInitialize) << "scheduling initializes on the way";
}

TEST_F(JNotificationTest, TheDailyRewardReminderComesWithAFreshTrio) {
    // With the flag already at 1 a plain engagement call would schedule nothing, so the trio found
    // below shows that the reminder gets past that guard. The flag ends at 1 again.
    Prefs::SetInt(PrefKeys::IsNotificationSet, 1);
    notification->ScheduleDailyRewardReminder();
    EXPECT_EQ(Prefs::GetInt(PrefKeys::IsNotificationSet), 1);
    std::vector<Expected> expected = kTrioFromTen;
    // The reminder lies exactly 24 hours after the start and uses the reward channel, while the
    // trio stays on the engagement channel.
    expected.push_back({"12/25/2026 10:00:00", "game_reward", "Today Reward",
                        "Today Reward is available Tap to play and claim"});
    ExpectPending(expected);
}

TEST_F(JNotificationTest, ListensToTheServiceOnlyWhileEnabled) {
    EXPECT_FALSE(service->LocalNotificationDelivered.Empty());
    EXPECT_FALSE(service->LocalNotificationExpired.Empty());
    notification->SetNotification(0, 0, 1, "Now", "Here", "");
    // Enough frames to carry the clock past the delivery time one second ahead, so the entry moves
    // from pending to delivered.
    Step(120);
    EXPECT_EQ(NotificationStore::Delivered().size(), 1u);
    // Deactivating the object must remove both handlers, or the service would keep calling a
    // disabled component.
    notification->gameObject->SetActive(false);
    EXPECT_TRUE(service->LocalNotificationDelivered.Empty());
    EXPECT_TRUE(service->LocalNotificationExpired.Empty());
}

}  // namespace
