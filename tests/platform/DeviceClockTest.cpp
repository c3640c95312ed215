/*
 * Checks the game's clock, which adds elapsed seconds to a starting moment instead of rereading
 * the wall clock. The first fixture drives a single elapsed source by hand. The second simulates a
 * machine with a wall clock, a boot counter, a boot id and an anchor file that survives
 * relaunches. Within one boot the counter decides; after a restart the wall clock does, but never
 * earlier than the last trusted moment. The clock's state is global, so both fixtures reset it.
 */
#include "platform/DeviceClock.h"

#include <gtest/gtest.h>

#include <fstream>

#include "TempDir.h"
#include "platform/Log.h"

namespace {

class DeviceClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        DeviceClock::Reset();
        // The source reads this fixture's field, so TearDown has to reset the clock before the
        // fixture goes away.
        DeviceClock::UseElapsedSource([this] { return elapsed; });
    }
    void TearDown() override { DeviceClock::Reset(); }

    double elapsed = 100;  // a source that does not start at zero
};

TEST_F(DeviceClockTest, StartPlusWholeElapsedSecondsOfTheSource) {
    DeviceClock::StartAt({2020, 12, 31, 22, 30, 15});
    EXPECT_EQ(FormatDateTime(DeviceClock::Now()), "12/31/2020 22:30:15");
    // 0.999 s is still zero whole seconds; the next 0.001 s completes the first one.
    elapsed += 0.999;
    EXPECT_EQ(FormatDateTime(DeviceClock::Now()), "12/31/2020 22:30:15");
    elapsed += 0.001;
    EXPECT_EQ(FormatDateTime(DeviceClock::Now()), "12/31/2020 22:30:16");
    elapsed += 5 * 3600 - 1;
    EXPECT_EQ(FormatDateTime(DeviceClock::Now()), "01/01/2021 03:30:15");
}

TEST_F(DeviceClockTest, SwitchingSourcesKeepsTheTimeGoing) {
    DeviceClock::StartAt({2021, 3, 7, 14, 5, 9});
    elapsed += 10.5;
    double other = 7;
    DeviceClock::UseElapsedSource([&other] { return other; });
    // 10.5 s have passed and show as 10. The half second must survive the switch, because 0.5 s
    // from the new source then makes 11.
    EXPECT_EQ(FormatDateTime(DeviceClock::Now()), "03/07/2021 14:05:19");
    other += 0.5;
    EXPECT_EQ(FormatDateTime(DeviceClock::Now()), "03/07/2021 14:05:20");
    // The source above refers to a local variable, so it is replaced before that variable ends.
    DeviceClock::UseElapsedSource([this] { return elapsed; });
}

TEST_F(DeviceClockTest, RestartingMovesOnlyTheStart) {
    DeviceClock::StartAt({2021, 3, 7, 14, 5, 9});
    elapsed += 60;
    EXPECT_EQ(FormatDateTime(DeviceClock::Now()), "03/07/2021 14:06:09");
    DeviceClock::StartAt({2022, 1, 1, 0, 0, 0});
    EXPECT_EQ(FormatDateTime(DeviceClock::Now()), "01/01/2022 00:00:00");
    elapsed += 1;
    EXPECT_EQ(FormatDateTime(DeviceClock::Now()), "01/01/2022 00:00:01");
    // A new start read within the same elapsed second as the reading before it.
    DeviceClock::StartAt({2023, 6, 1, 12, 0, 0});
    EXPECT_EQ(FormatDateTime(DeviceClock::Now()), "06/01/2023 12:00:00");
    // The new source reads lower than the old one did, so the start has to be measured from the
    // new source's own reading.
    DeviceClock::UseElapsedSource([] { return 1.0; });
    DeviceClock::StartAt({2024, 2, 29, 23, 59, 59});
    EXPECT_EQ(FormatDateTime(DeviceClock::Now()), "02/29/2024 23:59:59");
}

TEST_F(DeviceClockTest, WithoutAStartTheLocalWallClockIsReadOnce) {
    const LocalDateTime first = DeviceClock::Now();
    // The real time cannot be known in advance, so the test only asks that it is a valid date.
    EXPECT_TRUE(ParseDateTime(FormatDateTime(first)));
    // The source stands still, so no wall-clock reading may show through.
    EXPECT_EQ(DeviceClock::Now(), first);
    elapsed += 3600;
    EXPECT_EQ(DeviceClock::Now(), first.AddHours(1));
}

int LinesStartingWith(std::string_view start) {
    int n = 0;
    for (const LogLine& line : LogSink::Lines()) n += line.text.starts_with(start);
    return n;
}

// A machine whose wall clock the player sets at will; each Launch() is a new process.
class AnchoredClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        LogSink::echoToStderr = false;
        LogSink::Clear();
    }
    void TearDown() override { DeviceClock::Reset(); }

    // Reset drops what the clock holds in memory, as a new process would, while the anchor file
    // stays on disk. The sources read the fixture's fields live, so a test can move time after
    // launching.
    void Launch() {
        DeviceClock::Reset();
        DeviceClock::UseSources({[this] { return wall; }, [this] { return boot; }, [this] { return bootId; }});
        DeviceClock::UseAnchorFile(anchorFile);
    }
    // Time passes for real: both clocks move.
    void Pass(int64_t seconds) {
        wall = wall.AddSeconds(seconds);
        boot += static_cast<double>(seconds);
    }
    // A new boot id and a counter that starts low again make the stored boot seconds useless for
    // measuring. The wall clock is left to the test.
    void Reboot() {
        bootId = "boot-" + std::to_string(++boots);
        boot = 12.25;
    }
    static std::string Now() { return FormatDateTime(DeviceClock::Now()); }

    TempDir dir;
    // Built from dir, so it has to be declared after it.
    std::filesystem::path anchorFile = dir / "clock-anchor";
    LocalDateTime wall{2021, 3, 7, 10, 0, 0};
    double boot = 5000.5;
    std::string bootId = "boot-0";
    int boots = 0;
};

TEST_F(AnchoredClockTest, SettingTheWallClockForwardShortensNoWaitWithinOneBoot) {
    Launch();
    EXPECT_EQ(Now(), "03/07/2021 10:00:00");
    Pass(90);
    // The wall clock jumps a day, but the boot counter has moved only 90 s, so the time reads
    // 10:01:30.
    wall = wall.AddHours(24);  // set forward while the game runs
    EXPECT_EQ(Now(), "03/07/2021 10:01:30");

    // The boot id is unchanged, so the anchor file lets the new process continue from the same
    // count.
    Launch();  // and after a relaunch on the same boot
    EXPECT_EQ(Now(), "03/07/2021 10:01:30");
    Pass(30);
    EXPECT_EQ(Now(), "03/07/2021 10:02:00");
}

TEST_F(AnchoredClockTest, AfterARestartTheWallClockCountsButNeverBeforeTheLastTrustedMoment) {
    struct Case {
        const char* name;
        int64_t wallShiftHours;  // applied to the wall clock across the restart
        const char* expected;
    };
    const Case cases[] = {
        {"set back", -48, "03/07/2021 10:05:00"},
        {"kept", 0, "03/07/2021 10:05:00"},
        {"moved on", 30, "03/08/2021 16:05:00"},
    };
    for (const Case& c : cases) {
        // Without this, the next case would start from the trusted moment of the one before.
        std::filesystem::remove(anchorFile);
        wall = {2021, 3, 7, 10, 0, 0};
        Launch();
        EXPECT_EQ(Now(), "03/07/2021 10:00:00") << c.name;
        Pass(300);
        EXPECT_EQ(Now(), "03/07/2021 10:05:00") << c.name;
        Reboot();
        // By now 10:05:00 is stored as trusted. Set back 48 hours, the wall clock reads March 5
        // and the trusted moment wins; moved on 30 hours, it reads March 8 at 16:05:00 and is
        // used.
        wall = wall.AddHours(c.wallShiftHours);
        Launch();
        EXPECT_EQ(Now(), c.expected) << c.name;
    }
}

TEST_F(AnchoredClockTest, SimulatedTimeIsNotStoredAsTrusted) {
    Launch();
    double simulated = 0;
    DeviceClock::UseElapsedSource([&simulated] { return simulated; });
    EXPECT_EQ(Now(), "03/07/2021 10:00:00");
    simulated += 7200;
    EXPECT_EQ(Now(), "03/07/2021 12:00:00");
    Reboot();
    Launch();
    // Had the simulated 12:00:00 been stored, it would be the lower limit here and hide the wall
    // clock's 10:00:00.
    EXPECT_EQ(Now(), "03/07/2021 10:00:00");
}

TEST_F(AnchoredClockTest, AFixedStartNeitherReadsNorWritesTheAnchor) {
    Launch();
    DeviceClock::StartAt({2030, 1, 1, 0, 0, 0});
    Pass(600);
    EXPECT_EQ(Now(), "01/01/2030 00:10:00");
    EXPECT_FALSE(std::filesystem::exists(anchorFile));
    Reboot();
    Launch();
    // The wall clock moved on 600 s in Pass; a stored 2030 start would have held the time there.
    EXPECT_EQ(Now(), "03/07/2021 10:10:00");
}

TEST_F(AnchoredClockTest, ADamagedAnchorFallsBackToTheWallClockWithOneLine) {
    // One text has no fields at all, one has a boot time that is not a number, and one has a month
    // 13.
    for (const char* text : {"garbage", "boot-id=boot-0\nboot-seconds=nan\nanchor=03/07/2021 09:00:00\ntrusted=03/07/2021 09:00:00\n",
                             "boot-id=boot-0\nboot-seconds=1\nanchor=13/07/2021 09:00:00\ntrusted=03/07/2021 09:00:00\n"}) {
        LogSink::Clear();
        std::ofstream(anchorFile) << text;
        Launch();
        EXPECT_EQ(Now(), "03/07/2021 10:00:00") << text;
        EXPECT_EQ(LinesStartingWith("clock: ignoring the unreadable time anchor"), 1) << text;
        Launch();  // rewritten: read back without complaint
        EXPECT_EQ(Now(), "03/07/2021 10:00:00") << text;
        // The log is not cleared between the launches, so a count still at 1 shows that the second
        // one read a good file.
        EXPECT_EQ(LinesStartingWith("clock: ignoring"), 1) << text;
    }
}

TEST_F(AnchoredClockTest, AnUnwritableAnchorKeepsTheClockGoing) {
    // The parent folder does not exist, so the file cannot be created.
    anchorFile = dir / "missing" / "clock-anchor";
    Launch();
    EXPECT_EQ(Now(), "03/07/2021 10:00:00");
    Pass(3600);
    EXPECT_EQ(Now(), "03/07/2021 11:00:00");
    // The time was read twice, yet the failure is logged only once.
    EXPECT_EQ(LinesStartingWith("clock: cannot store the time anchor"), 1);
}

}  // namespace
