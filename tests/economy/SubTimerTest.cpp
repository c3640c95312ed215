/*
 * Tests SubTimer, a countdown to a moment stored as text under a preference key. MakeTimer puts
 * the timer and a receiver on one object, and StoreDueIn writes a moment relative to the clock.
 * Tests then either step the engine and let the timer refresh itself, or call UpdateLabel for a
 * single refresh. Time left appears in the label; once the moment is due, the receiver gets
 * GainSomethingByTime. The device clock follows engine time, so steps move both the refreshes and
 * the countdown.
 */
#include "economy/SubTimer.h"

#include <gtest/gtest.h>

#include "../platform/EngineTestSupport.h"
#include "platform/DeviceClock.h"
#include "platform/FieldCodecs.h"
#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"
#include "platform/SceneBuilder.h"
#include "platform/Time.h"

namespace {

// Stands in for the component that hands out the reward.
class TimerReceiver : public Component {
public:
    int gains = 0;
    void GainSomethingByTime() { ++gains; }
    // Registers the method under its name, so that a message sent by that name reaches it.
    static void Describe(Fields<TimerReceiver>& f) { f.message("GainSomethingByTime", &TimerReceiver::GainSomethingByTime); }
};
ZELVO_COMPONENT(TimerReceiver);

constexpr const char* kKey = "FreeCoinsNextTime";
const LocalDateTime kStart{2021, 3, 7, 14, 5, 9};

class SubTimerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Prefs::Use(std::make_unique<MemoryPrefStore>());
        DeviceClock::Reset();
        // Unscaled time still advances at a timeScale of 0, which the paused countdown below
        // depends on.
        DeviceClock::UseElapsedSource([] { return Time::unscaledTimeAsDouble; });
        DeviceClock::StartAt(kStart);
    }
    void TearDown() override {
        DeviceClock::Reset();
        EngineTest::TearDown();
    }

    // A countdown label "{0}" refreshed every second, with a receiver on the same object.
    SubTimer* MakeTimer(float updateDelay = 1, bool rearm = false) {
        GameObject* page = Engine::Get().ActiveScene().CreateObject("Page");
        receiver = page->AddComponent<TimerReceiver>();
        timer = page->AddComponent<SubTimer>();
        timer->prefString = kKey;
        timer->dicKeyType = "countdown";
        timer->keys = {"countdown"};
        timer->text = "{0}";
        timer->useTextSystem = true;
        timer->updateDelay = updateDelay;
        timer->shouldContinuToNextTime = rearm;
        timer->timeTextUI = Make("Label", page->transform())->AddComponent<Text>();
        // Comes last, because the timer starts here and needs its key, texts and delay filled in
        // by then.
        Engine::Get().RefreshActivity(*page);
        return timer;
    }
    void StoreDueIn(int64_t seconds) { Prefs::SetString(kKey, FormatDateTime(DeviceClock::Now().AddSeconds(seconds))); }
    std::string Label() const { return timer->timeTextUI->text; }

    SubTimer* timer = nullptr;
    TimerReceiver* receiver = nullptr;
};

TEST_F(SubTimerTest, CountdownTextByTimeLeft) {
    struct Case {
        int64_t remaining;
        bool useTextSystem;
        const char* label;
    };
    // A day or more shows as whole days, so 3 days and 4 hours give "3 Days". Below a day the
    // hours are dropped: 1:05:09 gives "05:09". With useTextSystem off the label stays empty.
    const Case cases[] = {
        {3 * 86400 + 4 * 3600, true, "3 Days"},
        {86400, true, "1 Days"},
        {23 * 3600 + 59 * 60 + 59, true, "59:59"},
        {3600 + 5 * 60 + 9, true, "05:09"},
        {1, true, "00:01"},
        {3 * 86400, false, ""},
        {90, false, ""},
    };
    // A delay of 0 stops the timer from refreshing by itself, so the only refreshes are the calls
    // below.
    MakeTimer(0);
    for (const Case& c : cases) {
        StoreDueIn(c.remaining);
        timer->useTextSystem = c.useTextSystem;
        timer->UpdateLabel();
        EXPECT_EQ(Label(), c.label) << c.remaining;
    }
    EXPECT_EQ(receiver->gains, 0);
}

TEST_F(SubTimerTest, ANewKeyWaitsOnePeriodAndCountsDownAtEachRefresh) {
    MakeTimer();
    // The key was absent, so the timer stored a moment 30 minutes after 14:05:09.
    EXPECT_EQ(Prefs::GetString(kKey), "03/07/2021 14:35:09");
    Step(60);
    EXPECT_EQ(Label(), "29:59");
    Step(60);
    EXPECT_EQ(Label(), "29:58");
    // Paused pages count down too.
    Time::timeScale = 0;
    Step(60);
    EXPECT_EQ(Label(), "29:57");
    Time::timeScale = 1;
    EXPECT_EQ(receiver->gains, 0);

    // A key already present is kept, however far off.
    Prefs::SetString(kKey, "01/01/2030 00:00:00");
    MakeTimer();
    EXPECT_EQ(Prefs::GetString(kKey), "01/01/2030 00:00:00");
}

TEST_F(SubTimerTest, AFirstRunKeyIsDueAtTheFirstRefresh) {
    Prefs::SetString(kKey, FormatDateTime(kStart));
    MakeTimer();
    // The first refresh comes a full updateDelay after the start, at step 60 and not at 59.
    Step(59);
    EXPECT_EQ(receiver->gains, 0);
    Step(1);
    EXPECT_EQ(receiver->gains, 1);
    EXPECT_EQ(Label(), "");
}

TEST_F(SubTimerTest, ZeroUpdateDelaySwitchesTheTimerOff) {
    for (float delay : {0.0f, -1.0f}) {
        // The moment is a minute overdue, so even one refresh would send a gain and change both
        // the label and the key.
        Prefs::SetString(kKey, FormatDateTime(kStart.AddSeconds(-60)));
        MakeTimer(delay, /*rearm=*/true);
        timer->timeTextUI->text = "untouched";
        Step(600);
        EXPECT_EQ(receiver->gains, 0) << delay;
        EXPECT_EQ(Label(), "untouched") << delay;
        EXPECT_EQ(Prefs::GetString(kKey), FormatDateTime(kStart.AddSeconds(-60))) << delay;
    }
}

TEST_F(SubTimerTest, PlaceholdersWithoutProducerShowTheEmptyText) {
    MakeTimer(0);
    timer->emptyText = "--";
    int calls = 0;
    // The counter shows how often the producer runs. "lives" stands twice in keys, so one refresh
    // calls it twice and the next begins at 3.
    timer->lootWords["lives"] = [&calls] { return std::to_string(++calls); };
    timer->keys = {"lives", "nobody", "countdown", "lives"};
    timer->text = "{0} | {1} | {2} | {3}";
    StoreDueIn(125);
    timer->UpdateLabel();
    EXPECT_EQ(Label(), "1 | -- | 02:05 | 2");
    // Due: the countdown is the empty text as well.
    StoreDueIn(0);
    timer->UpdateLabel();
    EXPECT_EQ(Label(), "3 | -- | -- | 4");
}

TEST_F(SubTimerTest, EveryOutputGetsTheLabel) {
    MakeTimer(0);
    GameObject* page = timer->gameObject;
    for (int i = 0; i < 2; ++i) timer->timeText.push_back(Make("Mesh", page->transform())->AddComponent<Text>());
    for (int i = 0; i < 3; ++i) timer->timeTextMesh.push_back(Make("Rich", page->transform())->AddComponent<Text>());
    timer->timeTextMesh.insert(timer->timeTextMesh.begin() + 1, Ref<Text>());  // an unset slot is skipped
    timer->timeTextGui = Make("Gui", page->transform())->AddComponent<Text>();
    timer->text = "Free coins in {0}";
    StoreDueIn(61);
    timer->UpdateLabel();
    for (const Ref<Text>& t : timer->timeText) EXPECT_EQ(t->text, "Free coins in 01:01");
    for (const Ref<Text>& t : timer->timeTextMesh) {
        if (!t) continue;
        EXPECT_EQ(t->text, "Free coins in 01:01");
    }
    EXPECT_EQ(timer->timeTextGui->text, "Free coins in 01:01");
    EXPECT_EQ(Label(), "Free coins in 01:01");
}

TEST_F(SubTimerTest, ReArmingSendsOncePerPeriodOtherwiseAtEveryRefresh) {
    struct Case {
        bool rearm;
        int gainsAfterTenSeconds;
        int gainsAfterPeriod;
    };
    // A refresh comes once a second. With re-arming, the first gain moves the moment 30 s on, so
    // there is one gain after 10 s and a second by 40 s. Without it the moment stays due and each
    // refresh sends again, giving 10 and then 40.
    for (const Case& c : {Case{true, 1, 2}, Case{false, 10, 40}}) {
        LogSink::Clear();
        Prefs::SetString(kKey, FormatDateTime(DeviceClock::Now()));
        MakeTimer(1, c.rearm);
        timer->minuteToGo = 0;
        timer->secondsToGo = 30;
        Step(600);
        EXPECT_EQ(receiver->gains, c.gainsAfterTenSeconds) << c.rearm;
        Step(1800);
        EXPECT_EQ(receiver->gains, c.gainsAfterPeriod) << c.rearm;
        EXPECT_EQ(LogSink::Count("Sala yah ku update hora"), c.rearm ? 2 : 0);
        // Switches this timer off, so that it does not act on the same key during the next pass.
        timer->gameObject->SetActive(false);
    }
}

TEST_F(SubTimerTest, StartNextTimeAndFinishTimeMoveTheMoment) {
    MakeTimer(0);
    timer->hoursToGo = 24;
    timer->minuteToGo = 0;
    timer->gameObject->SendMessage("StartNextTime");
    EXPECT_EQ(Prefs::GetString(kKey), "03/08/2021 14:05:09");
    timer->FinishTime();
    // The moment is set one second ahead of the clock and not to the clock itself, so the label
    // still has a second to show.
    EXPECT_EQ(Prefs::GetString(kKey), "03/07/2021 14:05:10");
    timer->UpdateLabel();
    EXPECT_EQ(Label(), "00:01");
}

TEST_F(SubTimerTest, AnUnreadableMomentCountsAsDueWithOneLine) {
    Prefs::SetString(kKey, "tomorrow");
    MakeTimer(1, /*rearm=*/true);
    Step(61);
    // The refresh at one second finds no date in the text and re-arms from there: 14:05:10 plus 30
    // minutes is 14:35:10.
    EXPECT_EQ(receiver->gains, 1);
    EXPECT_EQ(Prefs::GetString(kKey), "03/07/2021 14:35:10");
    Prefs::SetString(kKey, "");
    Step(120);
    EXPECT_EQ(LogSink::Count("timer FreeCoinsNextTime: unreadable moment \"tomorrow\", counted as due"), 1);
}

}  // namespace
