/*
 * Checks sign-in, score and achievement rules and service settings, with and without a folder that
 * stores them. AttachFolder connects the services to a SQLite file in a temporary folder;
 * detaching, clearing the static state and attaching again stands for a restart. The device clock
 * runs on engine time, so dates move only when a test steps frames and can be compared exactly.
 * Reports count only after SignIn has received its answer.
 */
#include "platform/LocalGameServices.h"

#include <gtest/gtest.h>

#include <fstream>

#include "EngineTestSupport.h"
#include "TempDir.h"
#include "platform/DeviceClock.h"
#include "platform/ServiceData.h"
#include "platform/ServiceSettings.h"
#include "platform/SqlitePrefStore.h"
#include "platform/Time.h"

namespace {

class LocalGameServicesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        DeviceClock::Reset();
        DeviceClock::UseElapsedSource([] { return Time::unscaledTimeAsDouble; });
        DeviceClock::StartAt({2026, 12, 24, 9, 0, 0});
        LocalGameServices::Reset();
        ServiceSettings::Load({});
    }
    void TearDown() override {
        // Comes before the fixture's members are destroyed: ServiceData was given prefs->File(),
        // so it has to let go while prefs still exists.
        ServiceData::Detach();
        LocalGameServices::Reset();
        // Settings are static, so a test that read a services.json must not pass its values on to
        // the next.
        ServiceSettings::Load({});
        DeviceClock::Reset();
        EngineTest::TearDown();
    }
    void AttachFolder() {
        // The preference store is opened first because its file is what ServiceData::Attach works
        // on.
        prefs = std::make_unique<SqlitePrefStore>(dir / "prefs.sqlite");
        ServiceData::Attach(dir.path, prefs->File(), prefs->IsPersistent());
    }
    // Signs in and returns what the answer said, one frame later.
    std::optional<bool> SignIn() {
        // Empty until the callback runs, so no answer differs from both true and false and fails
        // either comparison. The callback writes to this local by reference, which is why the
        // frames are stepped before returning.
        std::optional<bool> answer;
        LocalGameServices::Authenticate(*Make("Services")->AddComponent<Component>(), [&](bool ok) { answer = ok; });
        EXPECT_FALSE(answer) << "the answer comes at a frame, not inside the call";
        Step(2);
        return answer;
    }
    static std::string Board() { return LocalGameServices::Leaderboards().at(0).id; }
    // The ids come from the game's own lists, so the tests do not depend on their text. An index
    // past the end throws instead of reading outside the list.
    static std::string Achievement(int i) { return LocalGameServices::Achievements().at(static_cast<size_t>(i)).id; }

    TempDir dir;
    std::unique_ptr<SqlitePrefStore> prefs;
};

TEST_F(LocalGameServicesTest, ScoresAndAchievementsOutlastARestart) {
    AttachFolder();
    ASSERT_EQ(SignIn(), true);
    EXPECT_TRUE(LocalGameServices::ReportScore(-1, Board()));
    // 2 to the power 40 does not fit in 32 bits, and the score before it is negative, so both the
    // full width and the sign have to survive storage.
    EXPECT_TRUE(LocalGameServices::ReportScore(int64_t{1} << 40, Board()));
    EXPECT_TRUE(LocalGameServices::ReportProgress(Achievement(4), 100));
    EXPECT_EQ(LocalGameServices::ScoresSubmitted(), 2);
    EXPECT_EQ(LocalGameServices::AchievementsUnlocked(), 1);

    // The order matters: detach while the database is still open, close it, then clear the memory.
    // Whatever is read after attaching again can only have come from the file.
    ServiceData::Detach();
    prefs.reset();
    LocalGameServices::Reset();
    AttachFolder();
    const auto best = LocalGameServices::BestScores(Board(), 10);
    ASSERT_EQ(best.size(), 2u);
    EXPECT_EQ(best[0].value, int64_t{1} << 40);
    EXPECT_EQ(best[1].value, -1);
    // Sign-in has taken two frames, about 0.03 s, so the date still shows the starting second.
    EXPECT_EQ(FormatDateTime(best[1].date), "12/24/2026 09:00:00");
    EXPECT_TRUE(LocalGameServices::Achievements()[4].Completed());
    EXPECT_FALSE(LocalGameServices::IsAuthenticated()) << "a new process signs in again";
}

TEST_F(LocalGameServicesTest, ReportsNeedASignedInPlayerAndTheGamesOwnIds) {
    EXPECT_FALSE(LocalGameServices::ReportScore(10, Board())) << "before sign-in";
    EXPECT_FALSE(LocalGameServices::ReportProgress(Achievement(0), 100));
    ASSERT_EQ(SignIn(), true);
    EXPECT_FALSE(LocalGameServices::ReportScore(10, "another-board"));
    EXPECT_FALSE(LocalGameServices::ReportProgress("another-achievement", 100));
    EXPECT_EQ(LocalGameServices::ScoresSubmitted(), 0);
    // No report was accepted, so there is no achievement with progress to load.
    EXPECT_TRUE(LocalGameServices::LoadAchievements().empty());
}

TEST_F(LocalGameServicesTest, ProgressOnlyGrowsAndUnlocksOnce) {
    ASSERT_EQ(SignIn(), true);
    const std::string id = Achievement(1);
    LocalGameServices::ReportProgress(id, 40);
    // A lower value than the 40 already reached is ignored and does not pull the progress back.
    LocalGameServices::ReportProgress(id, 20);
    EXPECT_EQ(LocalGameServices::Achievements()[1].percentCompleted, 40);
    EXPECT_FALSE(LocalGameServices::Achievements()[1].Completed());
    LocalGameServices::ReportProgress(id, 100);
    // Two seconds pass before the second report of 100. The unlock time checked below must still
    // be 09:00:00, so a repeat neither counts again nor moves the date.
    Step(120);
    LocalGameServices::ReportProgress(id, 100);
    EXPECT_EQ(LocalGameServices::AchievementsUnlocked(), 1);
    EXPECT_EQ(FormatDateTime(*LocalGameServices::Achievements()[1].unlockedAt), "12/24/2026 09:00:00");
    const auto loaded = LocalGameServices::LoadAchievements();
    // Only the achievement with progress is loaded, not the whole list of the game.
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].id, id);
}

TEST_F(LocalGameServicesTest, BestScoresAreHighestFirstThenEarliest) {
    ASSERT_EQ(SignIn(), true);
    for (int score : {50, 80, 50, 10}) {
        LocalGameServices::ReportScore(score, Board());
        // Frames between the reports give the two scores of 50 different dates, which the tie rule
        // needs.
        Step(60, 1.0f);
    }
    // With a limit of 3 the result is 80, 50, 50 and the 10 falls off; of the equal scores, the
    // earlier one comes first.
    const auto best = LocalGameServices::BestScores(Board(), 3);
    ASSERT_EQ(best.size(), 3u);
    EXPECT_EQ(best[0].value, 80);
    EXPECT_EQ(best[1].value, 50);
    EXPECT_LT(best[1].date, best[2].date);
}

TEST_F(LocalGameServicesTest, ASettingRefusesTheSignIn) {
    {
        // Has to be written before AttachFolder, since attaching is what reads the settings here.
        std::ofstream(dir / "services.json") << R"({"gameServicesSignIn": "refuse", "playerName": "Ana"})";
    }
    AttachFolder();
    EXPECT_EQ(SignIn(), false);
    EXPECT_FALSE(LocalGameServices::IsAuthenticated());
    // The refusal concerns only the sign-in; the other setting in the same file still applies.
    EXPECT_EQ(LocalGameServices::PlayerName(), "Ana");
}

TEST_F(LocalGameServicesTest, BadSettingsAreReportedAndTheDefaultsKept) {
    struct Case {
        const char* file;
        const char* line;
    } cases[] = {
        {"[1, 2]", "not a JSON object"},
        {R"({"gameServicesSignIn": "maybe"})", "\"gameServicesSignIn\" cannot be \"maybe\""},
        {R"({"appServicesStatus": 3})", "\"appServicesStatus\" has the wrong type"},
        {R"({"colour": "red"})", "unknown setting \"colour\""},
        {R"({"analyticsMaxBytes": 10})", "\"analyticsMaxBytes\" must be at least 1024"},
    };
    for (const Case& c : cases) {
        LogSink::Clear();
        // Opening the stream empties the file, so each case replaces the one before. The stream is
        // closed again before Load reads it.
        std::ofstream(dir / "services.json") << c.file;
        ServiceSettings::Load(dir.path);
        bool found = false;
        for (const LogLine& l : LogSink::Lines()) found = found || l.text.find(c.line) != std::string::npos;
        EXPECT_TRUE(found) << c.file;
        // All three are checked after each bad file, so an error in one setting must not disturb
        // the others. A size of 10 is below the minimum of 1024 and is dropped, not raised to it:
        // the value stays 262144.
        EXPECT_EQ(ServiceSettings::Current().gameServicesSignIn, "accept") << c.file;
        EXPECT_EQ(ServiceSettings::Current().appServicesStatus, "available") << c.file;
        EXPECT_EQ(ServiceSettings::Current().analyticsMaxBytes, 256 * 1024) << c.file;
    }
}

}  // namespace
