/*
 * Checks when scheduled notifications are delivered, how they outlast a restart, and which ones
 * are refused or skipped. The service hands due entries to its Delivered or Expired event, while
 * NotificationStore holds the entries and NotificationBanner the one on show. The device clock
 * follows engine time, so tests reach a due time by stepping frames, 60 to a second. A restart is
 * played by resetting the engine, the store and the database connection and attaching the same
 * folder again.
 */
#include "platform/LocalNotificationService.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <vector>

#include "EngineTestSupport.h"
#include "TempDir.h"
#include "platform/DeviceClock.h"
#include "platform/NotificationBanner.h"
#include "platform/NotificationStore.h"
#include "platform/ServiceData.h"
#include "platform/SqlitePrefStore.h"
#include "platform/Time.h"

namespace {

const LocalDateTime kStart{2026, 12, 24, 9, 0, 0};

bool Logged(std::string_view part) {
    for (const LogLine& line : LogSink::Lines())
        if (line.text.find(part) != std::string::npos) return true;
    return false;
}

class LocalNotificationServiceTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        DeviceClock::Reset();
        DeviceClock::UseElapsedSource([] { return Time::unscaledTimeAsDouble; });
        DeviceClock::StartAt(kStart);
        // The store and the banner are static, so entries left by an earlier test would otherwise
        // be delivered in this one.
        NotificationStore::Reset();
        NotificationBanner::Clear();
    }
    void TearDown() override {
        // ServiceData uses the file that prefs owns, so it is detached here, before the fixture
        // destroys prefs.
        ServiceData::Detach();
        NotificationStore::Reset();
        NotificationBanner::Clear();
        DeviceClock::Reset();
        EngineTest::TearDown();
    }

    // The preference store opens the file first, as a session does.
    void AttachFolder() {
        prefs = std::make_unique<SqlitePrefStore>(dir / "prefs.sqlite");
        ServiceData::Attach(dir.path, prefs->File(), prefs->IsPersistent());
    }

    // Sets up the one channel that At uses, since an unknown channel is refused. Both events
    // append to the fixture's lists, so a test can tell an entry delivered while running from one
    // that had expired, also across two services in one test.
    LocalNotificationService* MakeService() {
        auto* service = Make("Notifications")->AddComponent<LocalNotificationService>();
        NotificationChannel reward;
        reward.id = "game_reward";
        service->Initialize({reward});
        service->LocalNotificationDelivered.Add([this](const StoredNotification& e) { delivered.push_back(e); });
        service->LocalNotificationExpired.Add([this](const StoredNotification& e) { expired.push_back(e); });
        return service;
    }

    static LocalNotification At(const LocalDateTime& when, const std::string& title) {
        LocalNotification n;
        n.title = title;
        n.body = title + " body";
        n.group = "game_reward";
        n.deliveryTime = when;
        return n;
    }

    TempDir dir;
    std::unique_ptr<SqlitePrefStore> prefs;
    std::vector<StoredNotification> delivered, expired;
};

TEST_F(LocalNotificationServiceTest, DeliversWhenDueWhileRunningOnceWithBannerAndLogLine) {
    auto* service = MakeService();
    // One frame passes before anything is scheduled, so the entries below are added to a service
    // that is already running.
    Step(1);
    ASSERT_TRUE(service->ScheduleNotification(At(kStart.AddSeconds(10), "Soon")));
    ASSERT_TRUE(service->ScheduleNotification(At(kStart.AddHours(1), "Later")));

    // 540 frames are nine seconds, which with the frame before is still short of the ten. The next
    // 120 frames cross the due time.
    Step(9 * 60);
    EXPECT_TRUE(delivered.empty());
    EXPECT_FALSE(NotificationBanner::Current());
    Step(2 * 60);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].notification.title, "Soon");
    EXPECT_TRUE(expired.empty());
    ASSERT_TRUE(NotificationBanner::Current());
    EXPECT_EQ(NotificationBanner::Current()->notification.title, "Soon");
    EXPECT_TRUE(Logged("Notification delivered [game_reward] Soon: Soon body"));
    // The delivered entry has left the pending list; the one due in an hour is still there.
    ASSERT_EQ(NotificationStore::Pending().size(), 1u);
    EXPECT_EQ(NotificationStore::Pending()[0].notification.title, "Later");
    ASSERT_EQ(NotificationStore::Delivered().size(), 1u);

    Step(10 * 60);
    // Ten more seconds bring no second delivery, though the due time is long past.
    EXPECT_EQ(delivered.size(), 1u);
    EXPECT_FALSE(NotificationBanner::Current()) << "the banner goes after its time";
}

// Frames that find nothing due remember the earliest pending time; every change to the entries
// (a new one sooner than it, a delivery, another store) must still count from the next frame.
TEST_F(LocalNotificationServiceTest, ANotificationScheduledSoonerThanThePendingOnesStillComesOnTime) {
    auto* service = MakeService();
    ASSERT_TRUE(service->ScheduleNotification(At(kStart.AddHours(1), "Later")));
    // One second with only the later entry pending is enough for its time, 10:00, to be remembered
    // as the earliest.
    Step(60);
    ASSERT_TRUE(service->ScheduleNotification(At(kStart.AddSeconds(30), "Sooner")));
    ASSERT_TRUE(service->ScheduleNotification(At(kStart.AddSeconds(40), "Next")));
    // Together with the first second this makes 29, just before the entry due at 30. The next two
    // seconds reach 31, and the ten after that reach 41, past the entry due at 40.
    Step(28 * 60);
    EXPECT_TRUE(delivered.empty());
    Step(2 * 60);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].notification.title, "Sooner");
    Step(10 * 60);
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[1].notification.title, "Next");

    // Another store's entries replace these; its pending row still comes on time.
    AttachFolder();
    // Due 90 seconds from the current clock and written to the attached store, so after the detach
    // it exists only in the file.
    ASSERT_TRUE(service->ScheduleNotification(At(DeviceClock::Now().AddSeconds(90), "Stored")));
    ServiceData::Detach();
    prefs.reset();
    // A frame without the stored entries may remember that nothing is due soon. Attaching again
    // has to discard that, or the row would come late.
    Step(1);
    AttachFolder();
    // 7200 frames are 120 seconds, enough for the 90. The entry due after an hour was not reached
    // and belonged to the replaced entries.
    Step(2 * 60 * 60);
    ASSERT_EQ(delivered.size(), 3u);
    EXPECT_EQ(delivered[2].notification.title, "Stored");
}

TEST_F(LocalNotificationServiceTest, PendingOutlastsARestartAndWhatFellDueWhileClosedShowsAtTheNextStart) {
    AttachFolder();
    {
        auto* service = MakeService();
        auto pending = service->ScheduleNotification(At(kStart.AddHours(1), "CHASE!"));
        ASSERT_TRUE(pending);
        // Set through the pending object after scheduling, so the change itself has to reach the
        // file; it is read back below as reschedule.
        pending->SetReschedule(true);
        service->ScheduleNotification(At(kStart.AddHours(6), "Hi Again!"));
        // Preferences and notifications share one database file, and this value shows after the
        // restart that both still work.
        prefs->SetInt("Money", 5);
    }
    // The game closes; two hours later it starts again on the same folder.
    Engine::Reset();
    // Detached before the preference store closes the file, then the memory is cleared, so the
    // entries below must have been read back from disk.
    ServiceData::Detach();
    prefs.reset();
    NotificationStore::Reset();
    // It is now 11:00: the entry for 10:00 fell due while the game was closed, and the one for
    // 15:00 is still ahead.
    DeviceClock::StartAt(kStart.AddHours(2));
    AttachFolder();
    EXPECT_EQ(prefs->GetInt("Money"), 5) << "the preference store still reads its file";
    ASSERT_EQ(NotificationStore::Pending().size(), 2u);
    EXPECT_TRUE(NotificationStore::Pending()[0].reschedule);
    EXPECT_FALSE(NotificationStore::Pending()[1].reschedule);

    MakeService();
    Step(1);
    // An entry overdue at the start raises the Expired event and not Delivered, but it still gets
    // its banner and moves to the store's delivered list.
    ASSERT_EQ(expired.size(), 1u);
    EXPECT_EQ(expired[0].notification.title, "CHASE!");
    EXPECT_TRUE(delivered.empty()) << "the game was not running when it fell due";
    ASSERT_TRUE(NotificationBanner::Current());
    EXPECT_EQ(NotificationBanner::Current()->notification.title, "CHASE!");
    ASSERT_EQ(NotificationStore::Delivered().size(), 1u);
    // The delivery time is when it was shown, 11:00, and not the 10:00 it was scheduled for.
    EXPECT_EQ(FormatDateTime(*NotificationStore::Delivered()[0].deliveredAt), "12/24/2026 11:00:00");
}

TEST_F(LocalNotificationServiceTest, RefusesWithoutChannelsOrOnAnUnknownChannel) {
    // Made by hand because MakeService would already set up a channel.
    auto* service = Make("Notifications")->AddComponent<LocalNotificationService>();
    EXPECT_FALSE(service->CreateNotification()) << "nothing can be created before channels exist";
    NotificationChannel reward;
    reward.id = "game_reward";
    service->Initialize({reward, reward});
    // A channel given twice is kept once.
    EXPECT_EQ(service->channels.size(), 1u);
    ASSERT_TRUE(service->CreateNotification());

    LocalNotification n = At(kStart.AddHours(1), "Lost");
    n.group = "news";
    EXPECT_FALSE(service->ScheduleNotification(n));
    EXPECT_TRUE(Logged("no channel \"news\""));
    // The refused entry must leave nothing behind that could be delivered later.
    EXPECT_TRUE(NotificationStore::All().empty());
}

TEST_F(LocalNotificationServiceTest, ARowWithAnUnreadableTimeIsSkippedWithALine) {
    AttachFolder();
    MakeService()->ScheduleNotification(At(kStart.AddHours(1), "Good"));
    // Written straight into the table, because the service takes a LocalDateTime and could not
    // produce such a text.
    ASSERT_TRUE(ServiceData::Exec("INSERT INTO notifications (channel, title, body, deliver_at) "
                                  "VALUES ('game_reward', 'Bad', 'x', 'tomorrow')",
                                  "insert a bad row"));
    // The rows are read when the folder is attached, so it is detached and attached again. The
    // good row must load although the table also holds a bad one.
    ServiceData::Detach();
    AttachFolder();
    ASSERT_EQ(NotificationStore::All().size(), 1u);
    EXPECT_EQ(NotificationStore::All()[0].notification.title, "Good");
    EXPECT_TRUE(Logged("has no readable time (\"tomorrow\"); skipped"));
}

TEST_F(LocalNotificationServiceTest, KeepsOnlyTheLatestDeliveredEntries) {
    auto* service = MakeService();
    Step(1);
    // The due times are one second apart, so the order of delivery is certain and the titles n0,
    // n1 and so on follow it.
    for (int i = 0; i < NotificationStore::kDeliveredKept + 5; ++i)
        service->ScheduleNotification(At(kStart.AddSeconds(i + 1), std::string("n").append(std::to_string(i))));
    // 70 seconds must cover the last entry, due kDeliveredKept + 5 seconds after the start; a
    // larger limit needs more frames here.
    Step(60 * 70);
    const auto list = NotificationStore::Delivered();
    ASSERT_EQ(static_cast<int>(list.size()), NotificationStore::kDeliveredKept);
    // Five more were delivered than are kept. The newest is numbered kDeliveredKept + 4, as
    // counting starts at 0, so the ones dropped are the oldest.
    EXPECT_EQ(list.back().notification.title, "n" + std::to_string(NotificationStore::kDeliveredKept + 4));
}

}  // namespace
