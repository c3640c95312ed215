/*
 * Exercises the daily reward calendar from the timer that opens it to the coins, marks and
 * reminders a claim leaves behind. The fixture puts the shipped page on an idle controller, keeps
 * its state in Prefs and drives DeviceClock from a wall clock and a boot clock that tests can move
 * apart. A typical test settles the page so the timer can open it, claims or closes, then compares
 * Prefs and the look of the day cells. Prefs outlive a page, so placing a new page stands for a
 * later session. Follow-ups such as re-arming the timer happen once per page, which is why several
 * tests place a fresh one.
 */
#include "economy/DailyReward.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "../game/GameTestSupport.h"
#include "../platform/EngineTestSupport.h"
#include "../platform/TempDir.h"
#include "ads/AdsDataHelper.h"
#include "economy/SubTimer.h"
#include "frontend/JNotification.h"
#include "platform/DeviceClock.h"
#include "platform/LocalNotificationService.h"
#include "platform/MemoryPrefStore.h"
#include "platform/NotificationStore.h"
#include "platform/Prefs.h"
#include "platform/SqlitePrefStore.h"
#include "platform/SceneBuilder.h"
#include "platform/Text.h"
#include "platform/Time.h"

namespace {

// How a day's cell appears to the player. mixed stands for a contradictory combination of button,
// today symbol and claimed mark, so a half-updated cell fails a comparison instead of passing as
// one of the others.
enum class Look { claimable, claimed, locked, mixed };

// Coins by day index, days 0 to 10; day 1 pays 150.
const std::vector<int> kCoins{100, 150, 200, 250, 300, 400, 500, 600, 800, 1000, 1500};
const LocalDateTime kFirstRun{2021, 3, 7, 10, 0, 0};

// The shipped calendar page on an idle controller, on a fresh installation whose first run
// seeded the calendar's timer key with its own moment. The clock follows a wall clock the test
// may set and a boot clock that moves with the engine's unscaled time.
class DailyRewardTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ResetProcessStatics();
        Prefs::Use(std::make_unique<MemoryPrefStore>());
        // Needs the memory store from the line above, so that the seed does not go to whatever
        // store was in use before. With the clock standing at the same moment, the timer is due at
        // once.
        Prefs::SetString("DailyReward", FormatDateTime(kFirstRun));
        DeviceClock::Reset();
        // The sources read the fixture's members on each call, so a test moves time just by
        // changing wall or bootOffset. Stepping frames moves the boot clock too, through the
        // engine's unscaled time.
        DeviceClock::UseSources({[this] { return wall; }, [this] { return bootOffset + Time::unscaledTimeAsDouble; },
                                 [] { return std::string("boot"); }});
        controller = MakeIdleController();
        controller->valueDalyReward = kCoins;
        PlacePage();
    }
    void TearDown() override {
        // The clock's sources capture this fixture, so they must be dropped before it is
        // destroyed.
        DeviceClock::Reset();
        EngineTest::TearDown();
    }

    // A page as a new scene load places it.
    void PlacePage() {
        // The old page goes first, so that two calendars never answer to the same timer.
        if (calendar) Destroy(calendar->gameObject);
        GameObject* page = Instantiate(Resources::Load("ui/DailyRewardPage"));
        ASSERT_NE(page, nullptr);
        calendar = page->GetComponent<DailyReward>();
        ASSERT_NE(calendar, nullptr);
        ASSERT_EQ(calendar->claimButton.size(), kCoins.size());
    }
    // Past the timer's next refresh and the panel's scaling.
    static void Settle() { Step(90); }

    // Reads a cell from three signs that must agree. The today sign needs both its symbol and its
    // text to be active; if just one is, the cell may still pass as claimed or locked, but not as
    // claimable.
    Look LookOf(int day) const {
        const bool pressable = calendar->claimButton[day]->interactable;
        const bool today = calendar->todaySymbol[day]->activeSelf() && calendar->textTodaySymbol[day]->activeSelf();
        const bool claimedMark = calendar->rewardImage[day]->activeSelf();
        if (pressable && today && !claimedMark) return Look::claimable;
        if (!pressable && !today && claimedMark) return Look::claimed;
        if (!pressable && !today && !claimedMark) return Look::locked;
        return Look::mixed;
    }
    std::vector<Look> Looks() const {
        std::vector<Look> out;
        for (size_t i = 0; i < kCoins.size(); ++i) out.push_back(LookOf(static_cast<int>(i)));
        return out;
    }
    // Days that are not listed are expected to be locked, so a test names just the days that
    // differ.
    static std::vector<Look> Expected(std::initializer_list<std::pair<int, Look>> days) {
        std::vector<Look> out(kCoins.size(), Look::locked);
        for (const auto& [day, look] : days) out[day] = look;
        return out;
    }
    // An active page is not enough: the panel must also have finished scaling up to full size.
    bool PanelOpen() const {
        return calendar->gameObject->activeSelf() && calendar->panel->transform()->localScale == Vector3(1, 1, 1);
    }
    bool HandShown() const { return calendar->transform()->Find("Base/page/panel/HealpHand")->gameObject->activeSelf(); }
    // Time passes for real: the boot clock and the wall clock move together.
    void Pass(double seconds) {
        // Both clocks move by the same amount, which is what sets real time apart from a changed
        // device clock. The wall clock takes whole seconds only.
        bootOffset += seconds;
        wall = wall.AddSeconds(static_cast<int64_t>(seconds));
    }

    LocalDateTime wall = kFirstRun;
    double bootOffset = 0;
    ZelvoGameController* controller = nullptr;
    DailyReward* calendar = nullptr;
};

TEST_F(DailyRewardTest, AFreshInstallationOpensTheCalendarWithDaysZeroAndOneClaimable) {
    EXPECT_FALSE(PanelOpen());
    Settle();
    EXPECT_TRUE(PanelOpen());
    // Preparing the page raises the unlock count by one, here from nothing to 1, and days 0 up to
    // that count become claimable.
    EXPECT_EQ(Prefs::GetInt("RewardUnlock"), 1);
    EXPECT_EQ(Looks(), Expected({{0, Look::claimable}, {1, Look::claimable}}));
    EXPECT_EQ(calendar->textTodaySymbol[1]->GetComponentInChildren<Text>(true)->text, "DAY 1");
    EXPECT_TRUE(HandShown());
    for (const Ref<GameObject>& lock : calendar->lockButton) EXPECT_TRUE(lock->activeSelf());
    // The timer goes on telling while due; the page prepares itself once.
    Step(180);
    EXPECT_EQ(Prefs::GetInt("RewardUnlock"), 1);
}

TEST_F(DailyRewardTest, AClaimPaysReArmsAndClosesHalfASecondLater) {
    Settle();
    Prefs::SetInt("Money", 40);
    calendar->claimButton[1]->Click();
    // 40 coins held plus 150 for day 1 makes 190: a claim adds to the balance and does not replace
    // it.
    EXPECT_EQ(Prefs::GetInt("Money"), 40 + kCoins[1]);
    EXPECT_EQ(Prefs::GetInt("GameDay"), 2);
    EXPECT_EQ(Prefs::GetString("DailyReward"), FormatDateTime(DeviceClock::Now().AddHours(24)));
    EXPECT_EQ(Looks(), Expected({{0, Look::claimable}, {1, Look::claimed}}));
    EXPECT_FALSE(HandShown());
    // The sound's object sits in the persistent scene, so closing the page does not cut it off.
    EXPECT_EQ(Engine::Get().PersistentScene().Roots().size(), 1u) << "the coin sound plays on";

    // The page must still be there after 27 frames and gone after 32, which brackets the half
    // second.
    Step(27);
    EXPECT_TRUE(calendar->gameObject->activeSelf());
    Step(5);
    EXPECT_FALSE(calendar->gameObject->activeSelf());
}

TEST_F(DailyRewardTest, AClaimSchedulesTheRewardReminderADayAhead) {
    NotificationStore::Reset();
    Make("Config")->AddComponent<AdsDataHelper>()->showNotification = true;
    GameObject* holder = Make("Notifications");
    // The holder stays inactive until manager is set, so JNotification does not come to life
    // without it.
    holder->SetActive(false);
    holder->AddComponent<JNotification>()->manager = Make("Device")->AddComponent<LocalNotificationService>();
    holder->SetActive(true);
    Settle();
    calendar->OnClaimReward(1);
    const std::string dayAhead = FormatDateTime(DeviceClock::Now().AddHours(24));
    int reminders = 0;
    for (const auto& entry : NotificationStore::Pending()) {
        if (entry.notification.title != "Today Reward") continue;
        ++reminders;
        EXPECT_EQ(FormatDateTime(entry.notification.deliveryTime), dayAhead);
        EXPECT_EQ(entry.notification.group, "game_reward");
    }
    EXPECT_EQ(reminders, 1);
    EXPECT_EQ(Prefs::GetInt("IsNotificationSet"), 1) << "a fresh come-back trio counted from the claim";
    calendar->OnClaimReward(0);
    // Four are pending: the one reward reminder and the three come-back notes from the first
    // claim.
    EXPECT_EQ(NotificationStore::Pending().size(), 4u) << "the second claim schedules nothing";
    NotificationStore::Reset();
}

// A write failing halfway through a claim on the player's file: neither the coins nor the claimed
// mark nor the re-armed timer reach the disk alone.
TEST_F(DailyRewardTest, AClaimReachesTheFileWholeOrNotAtAll) {
    TempDir dir;
    const auto file = dir / "prefs.sqlite";
    SqlitePrefStore* store = UseStoreFile(file);
    // The store was just swapped for the file, so the first-run moment seeded in SetUp has to be
    // written again.
    Prefs::SetString("DailyReward", FormatDateTime(kFirstRun));
    Settle();
    int rows = 0;
    // Only the third row write reports a full disk. If rows were saved one by one, the first two
    // would stay in the file and the checks below would find them.
    store->writeFault = [&] { return ++rows == 3 ? SQLITE_FULL : SQLITE_OK; };
    calendar->OnClaimReward(1);
    EXPECT_EQ(Prefs::GetInt("Money"), kCoins[1]) << "the game goes on with the claim";

    // Opens the file afresh for each read, so the answer comes from disk and not from the values
    // the running game holds in memory.
    const auto onDisk = [&](const char* key) { return SqlitePrefStore(file).GetString(key, "absent"); };
    EXPECT_EQ(SqlitePrefStore(file).GetInt("Money", -1), -1);
    EXPECT_EQ(onDisk("IsReward1ClaimReward"), "absent");
    EXPECT_EQ(onDisk("DailyReward"), FormatDateTime(kFirstRun));

    store->writeFault = nullptr;
    // The claim is still held by the store after the failure, so a flush without the fault brings
    // all of it to disk.
    EXPECT_TRUE(store->Flush());
    EXPECT_EQ(SqlitePrefStore(file).GetInt("Money", -1), kCoins[1]);
    EXPECT_EQ(onDisk("IsReward1ClaimReward"), "true");
    EXPECT_EQ(onDisk("DailyReward"), FormatDateTime(DeviceClock::Now().AddHours(24)));
}

TEST_F(DailyRewardTest, ASecondClaimOnTheSamePagePaysButFollowsUpNothing) {
    Settle();
    calendar->OnClaimReward(1);
    const std::string rearmed = Prefs::GetString("DailyReward");
    // Time moves on so that a second re-arming would give a different string from the one saved
    // above. The six frames are few enough for the page to be still open.
    Pass(5);
    Step(6);
    calendar->OnClaimReward(0);
    // 150 for day 1 and 100 for day 0: both pay, while GameDay and the timer move for the first
    // alone.
    EXPECT_EQ(Prefs::GetInt("Money"), kCoins[1] + kCoins[0]);
    EXPECT_EQ(Prefs::GetInt("GameDay"), 2);
    EXPECT_EQ(Prefs::GetString("DailyReward"), rearmed);
    EXPECT_EQ(Looks(), Expected({{0, Look::claimed}, {1, Look::claimed}}));
    Step(60);
    EXPECT_FALSE(calendar->gameObject->activeSelf());
    // A claimed day never pays again, however it is asked.
    calendar->OnClaimReward(1);
    EXPECT_EQ(Prefs::GetInt("Money"), kCoins[1] + kCoins[0]);
}

TEST_F(DailyRewardTest, ClosingWithoutAClaimReArmsOnlyWhenTheTimerOpenedThePage) {
    Settle();
    calendar->ClouseReward();
    EXPECT_FALSE(calendar->gameObject->activeSelf());
    // Closing a page the timer opened counts as the day's visit, so GameDay advances even though
    // nothing was claimed.
    EXPECT_EQ(Prefs::GetInt("GameDay"), 2);
    const std::string rearmed = Prefs::GetString("DailyReward");
    EXPECT_EQ(rearmed, FormatDateTime(DeviceClock::Now().AddHours(24)));

    // The days made claimable stay claimable; opened from the menu, closing re-arms nothing.
    Pass(60);
    // The controller opens whichever page it is given here, so this has to precede the call.
    controller->CanvesDailyReward = calendar->gameObject;
    controller->OpenDailyRewardPage();
    calendar->OpenRewardPanel();
    Settle();
    EXPECT_TRUE(PanelOpen());
    EXPECT_EQ(Looks(), Expected({{0, Look::claimable}, {1, Look::claimable}}));
    calendar->ClouseReward();
    // A menu visit must not push the timer back, or a player who keeps looking would never reach
    // the next day.
    EXPECT_EQ(Prefs::GetInt("GameDay"), 2);
    EXPECT_EQ(Prefs::GetString("DailyReward"), rearmed);
}

TEST_F(DailyRewardTest, GameDayWrapsFromTenBackToOne) {
    struct Case {
        int before;
        int after;
    };
    for (const Case& c : {Case{1, 2}, Case{9, 10}, Case{10, 1}}) {
        Prefs::SetInt("GameDay", c.before);
        // Each case needs a page of its own, since only the first claim on a page advances
        // GameDay.
        PlacePage();
        Settle();
        calendar->OnClaimReward(0);
        EXPECT_EQ(Prefs::GetInt("GameDay"), c.after) << c.before;
        Prefs::SetString("IsReward0ClaimReward", "");
        // The claim has just re-armed the timer a day ahead; making it due now lets the next
        // case's page open by itself.
        Prefs::SetString("DailyReward", FormatDateTime(DeviceClock::Now()));
    }
}

TEST_F(DailyRewardTest, DayTenPaysAndGrantsTheCarDayNineOnlyPays) {
    // The timer's preparation adds one more, so day 10 is unlocked once the page has settled.
    Prefs::SetInt("RewardUnlock", 9);
    Settle();
    EXPECT_EQ(LookOf(10), Look::claimable);
    calendar->OnClaimReward(9);
    EXPECT_EQ(Prefs::GetInt("Money"), kCoins[9]);
    // The car flag is checked between the two claims, so it is clear that day 10 sets it and day 9
    // does not.
    EXPECT_FALSE(ZelvoGameController::reward);
    calendar->OnClaimReward(10);
    EXPECT_EQ(Prefs::GetInt("Money"), kCoins[9] + kCoins[10]);
    EXPECT_TRUE(ZelvoGameController::reward);
    EXPECT_EQ(ZelvoGameController::rewardCar, 13);
}

TEST_F(DailyRewardTest, TheNextDayComesAfterThePeriodAndNotBefore) {
    Settle();
    calendar->OnClaimReward(1);
    Step(60);
    // A later session: the page comes with the next scene load.
    Pass(24 * 3600 - 5);
    // The margin of five seconds also has to cover the frames stepped while settling, because they
    // move the boot clock as well.
    PlacePage();
    Settle();
    EXPECT_FALSE(PanelOpen());
    EXPECT_EQ(Prefs::GetInt("RewardUnlock"), 1);
    Pass(5);
    Settle();
    EXPECT_TRUE(PanelOpen());
    // No new page was placed: the one already waiting notices the due timer at its next refresh
    // and prepares the next day.
    EXPECT_EQ(Prefs::GetInt("RewardUnlock"), 2);
    EXPECT_EQ(Looks(), Expected({{0, Look::claimable}, {1, Look::claimed}, {2, Look::claimable}}));

    // Many periods on, a claimed day still shows claimed and pays nothing.
    Prefs::SetInt("RewardUnlock", 8);
    // Redraws the cells from Prefs, where the claimed mark of day 1 has to win over the higher
    // unlock count.
    calendar->CheckDetails();
    EXPECT_EQ(LookOf(1), Look::claimed);
    const int money = Prefs::GetInt("Money");
    calendar->OnClaimReward(1);
    EXPECT_EQ(Prefs::GetInt("Money"), money);
}

TEST_F(DailyRewardTest, SettingTheDeviceClockForwardADayUnlocksNoDay) {
    Settle();
    calendar->OnClaimReward(1);
    Step(60);
    // Only the wall clock jumps. By the boot clock little more than a minute has passed since the
    // claim, so the timer stays far from due.
    wall = wall.AddHours(24);
    Pass(60);
    PlacePage();
    Settle();
    EXPECT_FALSE(PanelOpen());
    EXPECT_EQ(Prefs::GetInt("RewardUnlock"), 1);
    EXPECT_EQ(Looks(), Expected({{0, Look::locked}, {1, Look::locked}}))
        << "untouched cells: the page was not prepared";
}

TEST_F(DailyRewardTest, WithoutAControllerAClaimIsRefusedAndNothingIsLost) {
    Settle();
    Destroy(controller->gameObject);
    // The static pointer is cleared by hand so that the page finds no controller to pay through.
    ZelvoGameController::instance = nullptr;
    Step(1);
    calendar->OnClaimReward(1);
    // Refusing comes before marking: had the day been marked first, its coins would be lost for
    // good. The cell stays claimable for another try.
    EXPECT_FALSE(Prefs::IsStringFlagSet("IsReward1ClaimReward"));
    EXPECT_EQ(LookOf(1), Look::claimable);
    EXPECT_TRUE(LogSink::Contains("daily reward: no game controller to pay day 1"));
}

}  // namespace
