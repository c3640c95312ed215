#include "platform/DeviceClock.h"

#include <gtest/gtest.h>

namespace {

class DeviceClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        DeviceClock::Reset();
        DeviceClock::UseElapsedSource([this] { return elapsed; });
    }
    void TearDown() override { DeviceClock::Reset(); }

    double elapsed = 100;  // a source that does not start at zero
};

TEST_F(DeviceClockTest, StartPlusWholeElapsedSecondsOfTheSource) {
    DeviceClock::StartAt({2020, 12, 31, 22, 30, 15});
    EXPECT_EQ(FormatDateTime(DeviceClock::Now()), "12/31/2020 22:30:15");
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
    EXPECT_EQ(FormatDateTime(DeviceClock::Now()), "03/07/2021 14:05:19");
    other += 0.5;
    EXPECT_EQ(FormatDateTime(DeviceClock::Now()), "03/07/2021 14:05:20");
    DeviceClock::UseElapsedSource([this] { return elapsed; });
}

TEST_F(DeviceClockTest, RestartingMovesOnlyTheStart) {
    DeviceClock::StartAt({2021, 3, 7, 14, 5, 9});
    elapsed += 60;
    DeviceClock::StartAt({2022, 1, 1, 0, 0, 0});
    EXPECT_EQ(FormatDateTime(DeviceClock::Now()), "01/01/2022 00:00:00");
    elapsed += 1;
    EXPECT_EQ(FormatDateTime(DeviceClock::Now()), "01/01/2022 00:00:01");
}

TEST_F(DeviceClockTest, WithoutAStartTheLocalWallClockIsReadOnce) {
    const LocalDateTime first = DeviceClock::Now();
    EXPECT_TRUE(ParseDateTime(FormatDateTime(first)));
    // The source stands still, so no wall-clock reading may show through.
    EXPECT_EQ(DeviceClock::Now(), first);
    elapsed += 3600;
    EXPECT_EQ(DeviceClock::Now(), first.AddHours(1));
}

}  // namespace
