/*
 * Ends a series of runs and checks which achievements, scores and analytics events each one
 * produces. The fixture starts both service components and insists on a connection, because
 * reports made without one are dropped. State carries over from run to run, so the expected values
 * are running totals and the order of the rows matters.
 */
#include "services/RunMilestones.h"

#include <gtest/gtest.h>

#include "../platform/EngineTestSupport.h"
#include "ads/JAds.h"
#include "economy/GameData.h"
#include "economy/PrefKeys.h"
#include "platform/Analytics.h"
#include "platform/Button.h"
#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"
#include "services/JAllCalls.h"
#include "services/JFirebaseManager.h"
#include "services/JGameServices.h"
#include "services/JGameServicesButtons.h"

namespace {

class RunMilestonesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Prefs::Use(std::make_unique<MemoryPrefStore>());
        std::string error;
        ASSERT_TRUE(JAds::Load(JAds::DefaultPath(), error)) << error;
        Make("GameServices")->AddComponent<JGameServices>();
        Make("Analytics")->AddComponent<JFirebaseManager>();
        Step(3);
        ASSERT_TRUE(JAllCalls::IsConnectedWithGoogle());
        // The sign-in reward is not what these runs are about.
        GameData::SetCoins(0);
    }
    // One flag per achievement in the service's own order, so a whole row can be compared at once.
    static std::vector<bool> Unlocked() {
        std::vector<bool> list;
        for (const AchievementState& a : LocalGameServices::Achievements()) list.push_back(a.Completed());
        return list;
    }
};

TEST_F(RunMilestonesTest, EachRunPostsItsScoreAndUnlocksWhatItEarned) {
    struct Run {
        int score;
        int coins;
        bool secondCar;
        std::vector<bool> unlocked;
    } runs[] = {
        {12, 100, false, {true, false, false, false, false}},
        {59, 300, false, {true, false, false, false, false}},
        {60, 300, false, {true, true, false, false, false}},
        {75, 5000, false, {true, true, false, true, false}},
        {180, 200, true, {true, true, true, true, true}},
    };
    int n = 0;
    for (const Run& r : runs) {
        // Sets the balance outright, so coins do not pile up between runs.
        GameData::SetCoins(r.coins);
        if (r.secondCar) Prefs::SetInt(PrefKeys::CarKey(7), 1);
        RunMilestones::RunEnded(r.score);
        ++n;
        EXPECT_EQ(Unlocked(), r.unlocked) << r.score;
        // Each run posts its score, including runs that unlock nothing new.
        EXPECT_EQ(LocalGameServices::ScoresSubmitted(), n);
        EXPECT_EQ(Analytics::EventsSent(), n) << "one post-score event per run";
    }
    EXPECT_EQ(LocalGameServices::AchievementsUnlocked(), 5);
    EXPECT_EQ(LocalGameServices::BestScores(JAds::googleLeaderBoardAndroidID, 1).at(0).value, 180);
}

TEST_F(RunMilestonesTest, TheMenuButtonsOpenTheTwoScreens) {
    auto* buttons = Make("GameServicesButtons")->AddComponent<JGameServicesButtons>();
    // The buttons are reached by method name as text, so the exact spelling is part of what is
    // checked; Call reports whether it worked.
    EXPECT_TRUE(buttons->Call("ShowLeaderboard"));
    EXPECT_EQ(LocalGameServices::OpenScreen(), LocalGameServices::Screen::Leaderboard);
    EXPECT_TRUE(buttons->Call("ShowAchivements"));
    EXPECT_EQ(LocalGameServices::OpenScreen(), LocalGameServices::Screen::Achievements);
}

}  // namespace
