#include "services/JGameServices.h"

#include <gtest/gtest.h>

#include "../platform/EngineTestSupport.h"
#include "../platform/TempDir.h"
#include "ads/JAds.h"
#include "economy/GameData.h"
#include "economy/PrefKeys.h"
#include "frontend/JNotification.h"
#include "platform/DeviceClock.h"
#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"
#include "platform/ServiceData.h"
#include "platform/ServiceSettings.h"
#include "platform/SqlitePrefStore.h"
#include "platform/Time.h"
#include "platform/Toast.h"

namespace {

class JGameServicesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A fresh store in memory gives each test zero coins and no record of a paid sign-in
        // reward.
        Prefs::Use(std::make_unique<MemoryPrefStore>());
        std::string error;
        // A failed assertion in SetUp keeps the test body from running, so no test compares ids
        // that were not loaded.
        ASSERT_TRUE(JAds::Load(JAds::DefaultPath(), error)) << error;
        DeviceClock::Reset();
        DeviceClock::UseElapsedSource([] { return Time::unscaledTimeAsDouble; });
        DeviceClock::StartAt({2026, 12, 24, 10, 0, 0});
        LocalGameServices::Reset();
        // Loaded with nothing here and again in TearDown, so a test may change a setting, such as
        // the refused sign-in, without restoring it.
        ServiceSettings::Load({});
        Toast::lastText.clear();
    }
    void TearDown() override {
        LocalGameServices::Reset();
        ServiceSettings::Load({});
        DeviceClock::Reset();
        EngineTest::TearDown();
    }
    // Three frames cover the component's start and the service's answer, so IsConnected is settled
    // on return.
    JGameServices* StartServices() {
        auto* services = Make("GameServices")->AddComponent<JGameServices>();
        Step(3);
        return services;
    }
};

// Two launches share one data folder and one set of preferences. The first goes from 100 to 350
// coins and stores the paid flag; the second finds the flag and stays at 350.
TEST_F(JGameServicesTest, SigningInAtStartPaysTheSignInRewardOnce) {
    TempDir dir;
    SqlitePrefStore file(dir / "prefs.sqlite");
    ServiceData::Attach(dir.path, file.File(), file.IsPersistent());
    Make("Notifications")->AddComponent<JNotification>();
    GameData::SetCoins(100);
    auto* services = StartServices();
    EXPECT_TRUE(services->IsConnected());
    EXPECT_TRUE(LogSink::Contains("Authenticated, checking achievements"));
    EXPECT_TRUE(LogSink::Contains("Error: no achievements found"));
    EXPECT_EQ(GameData::GetCoins(), 350);
    EXPECT_EQ(Prefs::GetString(PrefKeys::IsSignInGoogleCreditGet), "true");
    EXPECT_EQ(Toast::lastText, "Successfully Get 250 Coins for Sign In");

    // The next launch signs in again, finds its progress and pays nothing more.
    services->UnlockAchivements(0);
    // Imitates a restart: scene objects and the service's memory go, while the preferences and the
    // attached folder stay. Clearing the log makes sure the lines matched below come from the
    // second launch.
    Engine::Reset();
    LocalGameServices::Reset();
    LogSink::Clear();
    StartServices();
    EXPECT_EQ(GameData::GetCoins(), 350);
    EXPECT_TRUE(LogSink::Contains("Got 1 achievements"));
    // Detached before the local store and folder go out of scope at the end of the test.
    ServiceData::Detach();
}

TEST_F(JGameServicesTest, ARefusedSignInSkipsReportsButStillOpensTheScreens) {
    ServiceSettings::Current().gameServicesSignIn = "refuse";
    auto* services = StartServices();
    EXPECT_TRUE(LogSink::Contains("Failed to authenticate"));
    EXPECT_FALSE(services->IsConnected());
    EXPECT_EQ(GameData::GetCoins(), 0);
    // Reports are dropped while not connected, so both counters stay at zero, but the screen calls
    // below do not ask for a connection.
    services->SubmitScore(40);
    services->UnlockAchivements(1);
    EXPECT_EQ(LocalGameServices::ScoresSubmitted(), 0);
    EXPECT_EQ(LocalGameServices::AchievementsUnlocked(), 0);
    services->ShowLeaderBoard();
    EXPECT_EQ(LocalGameServices::OpenScreen(), LocalGameServices::Screen::Leaderboard);
    services->ShowAchivements();
    EXPECT_EQ(LocalGameServices::OpenScreen(), LocalGameServices::Screen::Achievements);
}

TEST_F(JGameServicesTest, ScoresWidenAndOnlyTheFiveAchievementIndexesCount) {
    auto* services = StartServices();
    services->SubmitScore(-1);
    const auto best = LocalGameServices::BestScores(JAds::googleLeaderBoardAndroidID, 10);
    ASSERT_EQ(best.size(), 1u);
    // The sign must survive the step to 64 bits; widened through an unsigned 32-bit value, -1
    // would come back as 4294967295.
    EXPECT_EQ(best[0].value, int64_t{-1});

    struct Case {
        int index;
        int unlockedAfter;
    } cases[] = {{5, 0}, {-1, 0}, {4, 1}, {4, 1}, {0, 2}};
    for (const Case& c : cases) {
        services->UnlockAchivements(c.index);
        EXPECT_EQ(LocalGameServices::AchievementsUnlocked(), c.unlockedAfter) << c.index;
    }
    EXPECT_TRUE(LocalGameServices::Achievements()[4].Completed());
    EXPECT_EQ(LocalGameServices::Achievements()[4].id, JAds::googleAchievementIDs[4]);
}

TEST_F(JGameServicesTest, TheGamesEntryAtTheServiceHasTheProductsIds) {
    ASSERT_EQ(LocalGameServices::Leaderboards().size(), 1u);
    EXPECT_EQ(LocalGameServices::Leaderboards()[0].id, JAds::googleLeaderBoardAndroidID);
    // Compared position by position, because unlocking goes by index: a different order would
    // complete the wrong achievement.
    const auto list = LocalGameServices::Achievements();
    ASSERT_EQ(list.size(), JAds::googleAchievementIDs.size());
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].id, JAds::googleAchievementIDs[i]);
        EXPECT_FALSE(list[i].name.empty());
        EXPECT_FALSE(list[i].description.empty());
    }
}

TEST_F(JGameServicesTest, SignInStartsOnceAndItsDelayedRunEnds) {
    auto* services = StartServices();
    // This call sets the flag and leaves a delayed run pending under the same name. After 90
    // frames, a second and a half at 60 a second, nothing is pending, so the delayed run did not
    // schedule another.
    services->SignIn();
    EXPECT_TRUE(services->isInitialize);
    EXPECT_TRUE(services->IsInvoking("SignIn"));
    Step(90);
    EXPECT_FALSE(services->IsInvoking("SignIn"));
    services->SignIn();
    EXPECT_FALSE(services->IsInvoking("SignIn")) << "a second sign-in does nothing at all";
}

}  // namespace
