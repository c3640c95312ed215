/*
 * Tests how preference writes that fail are reported: by a toast while frames run, and by an exit
 * code and a line on the error stream at the end. Each test writes to a store on a temporary file,
 * whose writeFault hook supplies the SQLite result code.
 */
#include "app/Session.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sstream>

#include "../platform/EngineTestSupport.h"
#include "platform/Prefs.h"
#include "platform/SqlitePrefStore.h"
#include "platform/Toast.h"

namespace {

class SessionTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        store = UseStoreFile(dir / "prefs.sqlite");
    }
    void TearDown() override {
        // Prefs lets go of the store while dir still exists, as the fixture's members are
        // destroyed only after TearDown.
        Prefs::Use(nullptr);
        EngineTest::TearDown();
    }

    TempDir dir;
    SqlitePrefStore* store = nullptr;
    std::ostringstream err;
};

TEST_F(SessionTest, TheClientShowsTheFirstSaveProblemOnceAndTheFramesRetryUntilTheWriteLands) {
    int fault = SQLITE_FULL;
    // Captured by reference, so setting fault to SQLITE_OK further down lets the later retries
    // through.
    store->writeFault = [&] { return fault; };
    Session::WatchStore(true);
    const int toastsBefore = Toast::shownCount;
    Step(5);
    EXPECT_EQ(Toast::shownCount, toastsBefore) << "nothing to say while writes land";

    Prefs::SetInt("Money", 500);
    Step(120);
    EXPECT_EQ(Toast::shownCount, toastsBefore + 1);
    EXPECT_EQ(Toast::lastText, "progress is not being saved: 1 change not written (database or disk is full)");

    fault = SQLITE_OK;
    Step(SqlitePrefStore::kMaxRetryFrames + 1);
    EXPECT_EQ(store->UnsavedCount(), 0u);
    EXPECT_EQ(Session::Finish(0, err), 0);
    EXPECT_EQ(err.str(), "");
}

TEST_F(SessionTest, AtTheEndWritesThatNeverLandedTurnSuccessIntoOneAndAreSaid) {
    store->writeFault = [] { return SQLITE_IOERR_WRITE; };
    Session::WatchStore(false);
    const int toastsBefore = Toast::shownCount;
    Prefs::SetInt("Money", 500);
    Step(60);
    EXPECT_EQ(Toast::shownCount, toastsBefore) << "headless runs have no toast";

    EXPECT_EQ(Session::Finish(0, err), 1);
    EXPECT_EQ(err.str(), "zelvo: progress was not saved: 1 change not written (disk I/O error)\n");
    // Emptied so that the last check sees only what the second Finish prints.
    err.str("");
    EXPECT_EQ(Session::Finish(2, err), 2) << "a failure that was already said keeps its code";
    EXPECT_EQ(err.str(), "");
}

}  // namespace
