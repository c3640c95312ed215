/*
 * Draws the leaderboard and achievement screens offscreen and judges them by their pixels, then
 * feeds taps and the back key to their input handler. LocalGameServices holds the scores, the
 * achievements and which screen is open as static state, so tests reset it before use. The drawing
 * tests change that state, call RenderFrame and only then read pixels, because the samples come
 * from the last rendered frame. The input test needs no rendering and stands outside the fixture.
 */
#include "client/GameServicesScreens.h"


#include "ClientTestSupport.h"
#include "platform/DeviceClock.h"
#include "platform/Input.h"
#include "platform/LocalGameServices.h"
#include "platform/Time.h"

namespace {

class GameServicesScreensTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        if (IsSkipped()) return;
        DeviceClock::Reset();
        // The device clock follows engine time from a fixed date, so stepping frames moves it and
        // real time does not.
        DeviceClock::UseElapsedSource([] { return Time::unscaledTimeAsDouble; });
        DeviceClock::StartAt({2026, 12, 24, 9, 0, 0});
        LocalGameServices::Reset();
        LocalGameServices::Authenticate(*Make("Services")->AddComponent<Component>(), [](bool) {});
    }
    void TearDown() override {
        // Runs even when SetUp returned early on a skip, so it relies on nothing SetUp creates.
        LocalGameServices::Reset();
        DeviceClock::Reset();
        GLTest::TearDown();
    }
    static std::string Board() { return LocalGameServices::Leaderboards().at(0).id; }
    // Brightness of a horizontal band, to tell filled rows from empty card.
    int DetailIn(float y0, float y1) const {
        // Takes the middle half of the width and counts distinct colours; y0 and y1 are fractions
        // of the screen height.
        return DistinctColors(kWidth / 4, static_cast<int>(kHeight * y0), kWidth * 3 / 4, static_cast<int>(kHeight * y1));
    }
};

TEST_F(GameServicesScreensTest, LeaderboardListsTheSubmittedScoresBestFirst) {
    RenderFrame();
    const Color game = PixelAt(kWidth / 2, kHeight / 2);
    LocalGameServices::ShowLeaderboardUI();
    RenderFrame();
    Keep("leaderboard-empty.png");
    // Measured while the board is open but has no scores, as the baseline for the same band once
    // rows fill it.
    const int emptyDetail = DetailIn(0.15f, 0.6f);

    for (int score : {42, 118, 7, 260, 95}) {
        ASSERT_TRUE(LocalGameServices::ReportScore(score, Board()));
        // 18000 steps of 0.2 s make 3600 s.
        Step(60 * 60 * 5, 1.0f / 5);  // an hour of play between runs
    }
    RenderFrame();
    Keep("leaderboard.png");
    EXPECT_GT(Distance(PixelAt(kWidth / 2, kHeight / 2), game), 0.02f);
    EXPECT_GT(DetailIn(0.15f, 0.6f), emptyDetail) << "rows where the empty board had its hint";

    LocalGameServices::CloseUI();
    RenderFrame();
    EXPECT_LT(Distance(PixelAt(kWidth / 2, kHeight / 2), game), 0.02f);
}

TEST_F(GameServicesScreensTest, AchievementsShowLockedAndUnlocked) {
    const auto list = LocalGameServices::Achievements();
    ASSERT_EQ(list.size(), 5u);
    ASSERT_TRUE(LocalGameServices::ReportProgress(list[0].id, 100));
    // Entries 0 and 3 are not neighbours, so locked rows separate their badges and the gold shows
    // as two runs.
    ASSERT_TRUE(LocalGameServices::ReportProgress(list[3].id, 100));
    LocalGameServices::ShowAchievementsUI();
    RenderFrame();
    Keep("achievements.png");
    // The unlocked rows carry a gold badge at their left end, the locked ones a grey one:
    // two runs of gold down the badge column, below the header and the overall bar.
    int runs = 0;
    bool inGold = false;
    // Stops at three quarters of the height to leave out the header and the overall bar, whose
    // colours could add runs.
    for (int y = 0; y < kHeight * 3 / 4; ++y) {
        bool gold = false;
        for (int x = kWidth / 4 - 60; x < kWidth / 4; ++x) {
            const Color c = PixelAt(x, y);
            gold = gold || (c.r > 0.8f && c.g > 0.6f && c.b < 0.4f);
        }
        // Counts only the change from a row without gold to one with it, so a badge many pixels
        // tall adds one.
        if (gold && !inGold) ++runs;
        inGold = gold;
    }
    EXPECT_EQ(runs, 2);
}

}  // namespace

namespace {

TEST(GameServicesScreensInputTest, AnOpenScreenTakesThePointerAndClosesBesideTheCard) {
    LocalGameServices::Reset();
    InputState tap;
    tap.screenWidth = 1280;
    tap.screenHeight = 720;
    tap.pointerReleased = true;
    tap.pointerPosition = {640, 360};
    // HandleInput clears the flags it consumes, so each case works on its own copy of the tap.
    InputState free = tap;
    GameServicesScreens::HandleInput(free);
    EXPECT_TRUE(free.pointerReleased) << "nothing open: the game gets the tap";

    LocalGameServices::ShowLeaderboardUI();
    InputState inside = tap;
    GameServicesScreens::HandleInput(inside);
    EXPECT_FALSE(inside.pointerReleased);
    EXPECT_EQ(LocalGameServices::OpenScreen(), LocalGameServices::Screen::Leaderboard);

    // The tap that closes the screen is consumed too, so it cannot also press something in the
    // game behind it.
    InputState beside = tap;
    beside.pointerPosition = {20, 20};
    GameServicesScreens::HandleInput(beside);
    EXPECT_FALSE(beside.pointerReleased);
    EXPECT_EQ(LocalGameServices::OpenScreen(), LocalGameServices::Screen::None);

    LocalGameServices::ShowAchievementsUI();
    InputState back;
    back.cancelPressed = true;
    GameServicesScreens::HandleInput(back);
    EXPECT_FALSE(back.cancelPressed);
    EXPECT_EQ(LocalGameServices::OpenScreen(), LocalGameServices::Screen::None);
}

}  // namespace
