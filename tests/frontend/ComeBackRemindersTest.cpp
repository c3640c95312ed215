// The come-back reminders as a player meets them: a fresh data folder, the services root
// placed and started as the splash does, then menu entries of the gameplay scene.
#include <gtest/gtest.h>

#include <sstream>

#include "../platform/EngineTestSupport.h"
#include "../platform/TempDir.h"
#include "ads/JAds.h"
#include "app/NotificationsCommand.h"
#include "economy/PrefKeys.h"
#include "frontend/JNotification.h"
#include "platform/CrashReporter.h"
#include "platform/DeviceClock.h"
#include "platform/NotificationStore.h"
#include "platform/Prefs.h"
#include "platform/SceneBuilder.h"
#include "platform/ServiceData.h"
#include "platform/SqlitePrefStore.h"
#include "platform/Time.h"
#include "services/JServicesRoot.h"

namespace {

class ComeBackRemindersTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::string error;
        ASSERT_TRUE(JAds::Load(JAds::DefaultPath(), error)) << error;
        // Nothing listens there: the configuration request fails at once and the built-in text is used.
        JAds::xmlUrlAndroid = "http://127.0.0.1:9/config";
        auto store = std::make_unique<SqlitePrefStore>(dir / "prefs.sqlite");
        ServiceData::Attach(dir.path, store->File(), store->IsPersistent());
        Prefs::Use(std::move(store));
        DeviceClock::Reset();
        DeviceClock::UseElapsedSource([] { return Time::unscaledTimeAsDouble; });
        DeviceClock::StartAt({2026, 12, 24, 10, 0, 0});
    }
    void TearDown() override {
        Engine::Reset();
        // The services root turned crash reports on into this test's folder, which goes with it.
        CrashReporter::Disable();
        ServiceData::Detach();
        Prefs::Use(nullptr);
        DeviceClock::Reset();
        std::string error;
        JAds::Load(JAds::DefaultPath(), error);
        EngineTest::TearDown();
    }
    // The splash's part: the kept services root, started until notifications are switched on.
    void StartServices() {
        GameObject* root = Instantiate(SceneBuilder::Template("templates/services/ServicesRoot"));
        ASSERT_TRUE(root);
        DontDestroyOnLoad(root);
        JServicesRoot::placed = root;
        for (int frame = 0; frame < 600 && !JNotification::instance; ++frame) Step(1);
        ASSERT_TRUE(JNotification::instance) << "the start routine switches notifications on";
    }
    void EnterMenu() {
        ASSERT_TRUE(Engine::Get().RequestSceneLoad("ZelvoGame"));
        Step(2);
    }
    static std::string Listing() {
        std::ostringstream out;
        ListNotifications(out);
        return out.str();
    }

    TempDir dir;
};

TEST_F(ComeBackRemindersTest, TheFirstMenuEntryArmsTheTrioAndTheNextOnesWaitADay) {
    StartServices();
    EnterMenu();
    EXPECT_EQ(Prefs::GetString(PrefKeys::Notification), "12/25/2026 10:00:00");
    EXPECT_EQ(Prefs::GetInt(PrefKeys::IsNotificationSet), 1);
    EXPECT_EQ(Listing(),
              "pending (3)\n"
              "  12/24/2026 11:00:00  game_engagement  \"CHASE!\"  \"Smash road in the most dangerous racing \"\n"
              "  12/24/2026 13:00:00  game_engagement  \"Get More Reward!\"  \"Perform your combat skills\"\n"
              "  12/24/2026 16:00:00  game_engagement  \"Hi Again!\"  \"Hit the Police car, Tap To Play\"\n"
              "delivered (0)\n");

    // Back to the menu a few minutes later: nothing new.
    Step(900, 1.0f / 3);
    EnterMenu();
    EXPECT_EQ(NotificationStore::Pending().size(), 3u);
    EXPECT_EQ(Prefs::GetString(PrefKeys::Notification), "12/25/2026 10:00:00");

    // A day later the reminder date moves on, but the trio stays scheduled once.
    DeviceClock::StartAt({2026, 12, 25, 10, 30, 0});
    EnterMenu();
    EXPECT_EQ(Prefs::GetString(PrefKeys::Notification), "12/26/2026 10:30:00");
    EXPECT_EQ(NotificationStore::ScheduledCount(), 3);
    EXPECT_EQ(NotificationStore::Delivered().size(), 3u) << "the trio fell due meanwhile";
}

}  // namespace
