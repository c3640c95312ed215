/*
 * Runs PrefSetUpManager against an empty store and checks what it writes on a first run. Creating
 * the component is what triggers the writing, and the "FirstTime" key decides whether anything is
 * written at all. The fixture pins the device clock to one moment, so the date strings can be
 * compared exactly. The last test swaps the in-memory store for a SQLite file and makes a row
 * write fail, to see that the values land together.
 */
#include "economy/PrefSetUpManager.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>

#include "platform/DeviceClock.h"
#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"
#include "platform/SqlitePrefStore.h"
#include "../platform/EngineTestSupport.h"
#include "../platform/TempDir.h"

namespace {

class PrefSetUpManagerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Prefs::Use(std::make_unique<MemoryPrefStore>());
        // With elapsed time held at zero the clock stays at its start moment, from which the
        // offsets below are measured.
        DeviceClock::UseElapsedSource([] { return 0.0; });
        DeviceClock::StartAt({2020, 12, 31, 22, 30, 15});
    }
    void TearDown() override {
        DeviceClock::Reset();
        EngineTest::TearDown();
    }
    void Create() { Make("Prefs")->AddComponent<PrefSetUpManager>(); }
};

TEST_F(PrefSetUpManagerTest, FirstRunWritesTheDefaultsWithDatesFromNow) {
    Create();
    struct DateCase {
        const char* key;
        const char* value;
    };
    // The later dates cross midnight and the year: five hours after 22:30:15 is 03:30:15 on
    // 01/01/2021 for LimitedOffer2. CarSession lies 8 hours ahead and VipSession 38.
    const DateCase dates[] = {
        {"videoDiamondTime", "12/31/2020 22:30:15"}, {"videoMovesTime", "12/31/2020 22:30:15"},
        {"RateTime", "12/31/2020 22:30:15"},         {"OfferPack", "12/31/2020 22:30:15"},
        {"Bonus1NextTime", "12/31/2020 22:30:15"},   {"RentGun", "12/31/2020 22:30:15"},
        {"LimitedOffer2", "01/01/2021 03:30:15"},    {"LimitedOffer1", "01/01/2021 22:30:15"},
        {"Bonus2NextTime", "01/01/2021 22:30:15"},   {"VipSession", "01/02/2021 12:30:15"},
        {"CarSession", "01/01/2021 06:30:15"},       {"Bonus3NextTime", "01/02/2021 22:30:15"},
        {"Bonus4NextTime", "01/03/2021 22:30:15"},
    };
    for (const auto& c : dates) EXPECT_EQ(Prefs::GetString(c.key), c.value) << c.key;

    struct IntCase {
        const char* key;
        int value;
    };
    const IntCase ints[] = {{"FirstTime", 1},  {"Level", 1},        {"CurrentLive", 5},    {"DiamondVideo", 1},
                            {"videoMoves", 1}, {"CurrentLives", 4}, {"NoOfFreeLoot", 0},   {"DailyChallenge", 0}};
    for (const auto& c : ints) {
        EXPECT_TRUE(Prefs::HasKey(c.key)) << c.key;
        EXPECT_EQ(Prefs::GetInt(c.key, -1), c.value) << c.key;
    }
    EXPECT_EQ(Prefs::GetString("Sound"), "On");
    EXPECT_EQ(Prefs::GetString("Music"), "On");
}

TEST_F(PrefSetUpManagerTest, LaterHoursAreCountedFromAFreshClockReading) {
    double elapsed = 0;
    // Each call returns one second more, so two keys hold the same text only if they came from the
    // same reading.
    DeviceClock::UseElapsedSource([&elapsed] { return elapsed += 1; });
    DeviceClock::StartAt({2020, 12, 31, 22, 30, 15});
    Create();
    // The order-4 keys share the first reading; each later order reads the clock again.
    EXPECT_EQ(Prefs::GetString("RateTime"), Prefs::GetString("videoDiamondTime"));
    EXPECT_NE(Prefs::GetString("Bonus1NextTime"), Prefs::GetString("videoDiamondTime"));
}

TEST_F(PrefSetUpManagerTest, WritesNothingOnceFirstTimeIsSet) {
    Prefs::SetInt("FirstTime", 1);
    Create();
    // The one entry is the "FirstTime" set above.
    EXPECT_EQ(Prefs::Store().Entries().size(), 1u);
    EXPECT_FALSE(Prefs::HasKey("LimitedOffer2"));
    EXPECT_FALSE(Prefs::HasKey("Level"));
}

TEST_F(PrefSetUpManagerTest, SecondCreationLeavesTheFirstRunValues) {
    Create();
    Prefs::SetString("LimitedOffer2", "changed");
    // With the clock in 2022, a second writing of the defaults would show in the dates too.
    DeviceClock::StartAt({2022, 6, 1, 8, 0, 0});
    Create();
    EXPECT_EQ(Prefs::GetString("LimitedOffer2"), "changed");
    EXPECT_EQ(Prefs::GetString("videoDiamondTime"), "12/31/2020 22:30:15");
}

// A write failing partway through the first-run values on the player's file: none of them reach the
// file, "FirstTime" included, until all of them do.
TEST_F(PrefSetUpManagerTest, TheFirstRunValuesReachTheFileWholeOrNotAtAll) {
    // The first-run test expects 23 keys, so the case of 20 fails when most rows have already been
    // accepted.
    for (const int failingRow : {1, 2, 20}) {
        SCOPED_TRACE(failingRow);
        TempDir dir;
        const auto file = dir / "prefs.sqlite";
        SqlitePrefStore* store = UseStoreFile(file);
        int rows = 0;
        store->writeFault = [&] { return ++rows == failingRow ? SQLITE_FULL : SQLITE_OK; };
        Create();
        EXPECT_EQ(Prefs::GetInt("FirstTime"), 1) << "the run goes on with the values";
        // Opens the file anew for each read, so the answer comes from disk and not from what the
        // running store holds in memory.
        auto onDisk = [&](const char* key) { return SqlitePrefStore(file).GetInt(key, -1); };
        EXPECT_EQ(onDisk("FirstTime"), -1);
        EXPECT_EQ(onDisk("CurrentLives"), -1);
        store->writeFault = nullptr;
        EXPECT_TRUE(store->Flush());
        EXPECT_EQ(onDisk("FirstTime"), 1);
        EXPECT_EQ(onDisk("CurrentLives"), 4);
        // Replaces the file store before dir goes out of scope at the end of the pass.
        Prefs::Use(std::make_unique<MemoryPrefStore>());
    }
}

}  // namespace
