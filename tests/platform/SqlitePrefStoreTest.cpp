/*
 * Exercises a key-value store kept in a SQLite file: values and types across a reopen, durability
 * when the process is killed, unreadable files, and writes that fail. Each test gets its own
 * temporary directory and an emptied log, so counts of errors and moved files start from zero.
 * What a store holds in memory is compared with what a second connection or a reopened store reads
 * from the same file. Failing writes are produced through the store's writeFault hook or by a real
 * lock from another connection, then retried by pumping frames or by Flush.
 */
#include "platform/SqlitePrefStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <limits>
#include <fstream>
#include <iterator>

#include "TempDir.h"
#include "platform/Log.h"

namespace {

// A file that cannot be opened reads as an empty string, not as an error.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    // The temporary stream is destroyed at the end of this statement, so the bytes are flushed and
    // the file closed before a store opens it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void Exec(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// The moved-aside store files, without their journal companions.
std::vector<std::filesystem::path> MovedAside(const TempDir& dir) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("prefs.sqlite.corrupt-") && !name.ends_with("-wal") && !name.ends_with("-shm"))
            found.push_back(entry.path());
    }
    // Directory iteration has no guaranteed order, so sorting keeps the result the same from run
    // to run.
    std::sort(found.begin(), found.end());
    return found;
}

// The result points into the log sink's own lines; callers only compare it with null and do not
// hold on to it.
const LogLine* ErrorMentioning(const std::string& text) {
    for (const LogLine& line : LogSink::Lines())
        if (line.level == LogLevel::Error && line.text.find(text) != std::string::npos) return &line;
    return nullptr;
}

class SqlitePrefStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        LogSink::echoToStderr = false;
        // Tests that count errors or expect an empty log depend on lines from earlier tests being
        // dropped here.
        LogSink::Clear();
    }
    void TearDown() override { LogSink::echoToStderr = true; }

    TempDir dir;
    // Members are initialised in declaration order and this path is built from dir, so it has to
    // stay below it.
    std::filesystem::path file = dir / "prefs.sqlite";
};

TEST_F(SqlitePrefStoreTest, ReopenedStoreReadsBackEveryValueAndType) {
    {
        SqlitePrefStore store(file);
        ASSERT_TRUE(store.IsPersistent());
        store.SetInt("Money", INT_MAX);
        store.SetInt("Key", INT_MIN);
        store.SetFloat("MusicVolume", 0.1f);
        store.SetFloat("tiny", 1e-30f);
        store.SetString("LimitedOffer2", "01/01/2021 03:30:15");
        store.SetString("utf8", "Zelvo \xc3\xa9\xe2\x82\xac");
        store.SetInt("replaced", 1);
        store.SetString("replaced", "now a string");
    }
    // The first store is destroyed at the end of the block above, so these values come from the
    // file and not from its memory.
    SqlitePrefStore store(file);
    EXPECT_EQ(store.GetInt("Money"), INT_MAX);
    EXPECT_EQ(store.GetInt("Key"), INT_MIN);
    // The comparison is exact on purpose of the check: a float that lost bits on its way through
    // the file would fail here.
    EXPECT_EQ(store.GetFloat("MusicVolume"), 0.1f);
    EXPECT_EQ(store.GetFloat("tiny"), 1e-30f);
    EXPECT_EQ(store.GetString("LimitedOffer2"), "01/01/2021 03:30:15");
    EXPECT_EQ(store.GetString("utf8"), "Zelvo \xc3\xa9\xe2\x82\xac");
    // The row now holds a string, so asking for an int gives the caller's default instead of a
    // converted value.
    EXPECT_EQ(store.GetInt("replaced", -1), -1);
    EXPECT_EQ(store.GetString("replaced"), "now a string");
    // Eight writes leave seven entries, because the second write to "replaced" takes the place of
    // the first, although its type differs.
    EXPECT_EQ(store.Entries().size(), 7u);
    EXPECT_TRUE(MovedAside(dir).empty());
    EXPECT_TRUE(LogSink::Lines().empty());
}

TEST_F(SqlitePrefStoreTest, EachWriteIsVisibleToAnotherConnectionBeforeTheCallReturns) {
    // This store stays open for the whole test, so what the other connection sees cannot be the
    // result of a close.
    SqlitePrefStore store(file);
    store.SetInt("Money", 250);

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT type, value FROM prefs WHERE key = 'Money'", -1, &stmt, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "int");
    EXPECT_EQ(sqlite3_column_int(stmt, 1), 250);
    sqlite3_finalize(stmt);
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

// The child writes on and on, reporting each value once its write has returned; the kill lands
// at a different point of the loop each round. Every reported value must survive, and the pair
// written in one transaction is never torn.
TEST_F(SqlitePrefStoreTest, KillDuringWritesLosesNoCommittedValue) {
    for (int round = 0; round < 6; ++round) {
        int reports[2];
        ASSERT_EQ(pipe(reports), 0);
        // No store is open in the parent at this point, since the previous round's store has gone
        // out of scope; a SQLite connection must not be carried across a fork.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(reports[0]);
            SqlitePrefStore store(file);
            // Counting goes on from the value an earlier round left in the file, so each round
            // also builds on a store whose last writer was killed.
            for (int i = store.GetInt("Money") + 1;; ++i) {
                store.BeginTransaction();
                store.SetInt("Money", i);
                store.SetInt("Spent", -i);
                store.EndTransaction();
                store.SetString("last", std::to_string(i));
                // Leaving through _exit keeps the child from running the test program's own exit
                // handlers.
                if (write(reports[1], &i, sizeof i) != sizeof i) _exit(3);
            }
        }
        // With the parent's write end closed, read returns 0 if the child dies early; otherwise
        // the loop below would wait forever.
        close(reports[1]);
        int last = 0, value = 0;
        // The number of reports read before the kill grows by 45 a round: up to 20, 65, 110, 155,
        // 200 and 245.
        for (int n = 0; n < 20 + 45 * round && read(reports[0], &value, sizeof value) == sizeof value; ++n) last = value;
        ASSERT_EQ(kill(child, SIGKILL), 0);
        // The read end is closed only after the kill; closed earlier, the child could die of
        // SIGPIPE and fail the signal check below.
        close(reports[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        // The store is opened only once the child has been reaped, so its file locks are gone.
        SqlitePrefStore store(file);
        ASSERT_GT(last, 0);
        // The child may commit further values between the last report read and the kill, so the
        // stored value can be above last but not below it.
        EXPECT_GE(store.GetInt("Money"), last) << "round " << round;
        EXPECT_EQ(store.GetInt("Spent"), -store.GetInt("Money")) << "round " << round;
        // This key is written after the pair's transaction, so it may trail Money by one, yet a
        // value is reported only after both have been written.
        EXPECT_GE(std::stoi(store.GetString("last", "0")), last) << "round " << round;
        EXPECT_TRUE(MovedAside(dir).empty());
    }
}

struct UnreadableCase {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
};
// Test names and failure lines show the case by its name, not its bytes.
void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }

class UnreadableFile : public SqlitePrefStoreTest, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableFile, IsMovedAsideReportedAndReplacedByAFreshStore) {
    GetParam().make(file);
    // Taken before the store sees the file, to prove later that moving it aside left its bytes
    // untouched.
    const std::string original = ReadFile(file);

    {
        SqlitePrefStore store(file);
        EXPECT_TRUE(store.IsPersistent());
        EXPECT_TRUE(store.Entries().empty());
        store.SetInt("Money", 5);
    }

    const auto moved = MovedAside(dir);
    ASSERT_EQ(moved.size(), 1u);
    // Comparing inside EXPECT_TRUE keeps a failure from printing the whole binary content.
    EXPECT_TRUE(ReadFile(moved[0]) == original);
    EXPECT_NE(ErrorMentioning(moved[0].string()), nullptr) << "no error line names " << moved[0];
    // The replacement must open as an ordinary store: its value is there, and the count of moved
    // files stays at one.
    SqlitePrefStore reopened(file);
    EXPECT_EQ(reopened.GetInt("Money"), 5);
    EXPECT_EQ(MovedAside(dir).size(), 1u);
}

// Fills the table with car0 to car999, each holding 1, so that it spans several pages. The store
// is destroyed on return, before a caller alters the file.
void MakeStoreWithProgress(const std::filesystem::path& file) {
    SqlitePrefStore store(file);
    for (int i = 0; i < 1000; ++i) store.SetInt("car" + std::to_string(i), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableFile,
    ::testing::Values(
        UnreadableCase{"NotADatabase",
                       [](const auto& f) { WriteFile(f, std::string(4096, 'x') + "not a database at all"); }},
        UnreadableCase{"TruncatedHeader", [](const auto& f) { WriteFile(f, std::string("SQLite format 3\0", 16) + "xx"); }},
        UnreadableCase{"DamagedTablePages",
                       [](const auto& f) {
                           MakeStoreWithProgress(f);
                           std::string bytes = ReadFile(f);
                           ASSERT_GT(bytes.size(), 8192u);
                           // The first 4096 bytes, with the SQLite header, stay intact, so the
                           // file still looks like a database until its later pages are read. No
                           // row survives this, which is why the shared test can expect an empty
                           // store.
                           for (size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5);
                           WriteFile(f, bytes);
                       }},
        UnreadableCase{"AnotherProgramsDatabase",
                       [](const auto& f) { Exec(f, "CREATE TABLE scores (name TEXT, points INTEGER)"); }},
        UnreadableCase{"OurVersionWithAnotherLayout",
                       [](const auto& f) { Exec(f, "CREATE TABLE prefs (key TEXT, value); PRAGMA user_version = 1"); }},
        UnreadableCase{"UnknownSchemaVersion",
                       [](const auto& f) {
                           MakeStoreWithProgress(f);
                           // Only the version number changes here. The rows are still readable,
                           // but the test expects them to stay in the moved file and not to appear
                           // in the fresh store.
                           Exec(f, "PRAGMA user_version = 7");
                       }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SqlitePrefStoreTest, JournalFilesOfAMovedFileGoWithIt) {
    WriteFile(file, std::string(4096, 'x'));
    // SQLite finds these companions by the database's name, so files left behind would be taken as
    // belonging to the fresh store.
    WriteFile(dir / "prefs.sqlite-wal", "old journal");
    WriteFile(dir / "prefs.sqlite-shm", "old index");

    SqlitePrefStore store(file);
    store.SetInt("Money", 1);

    const auto moved = MovedAside(dir);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_TRUE(ReadFile(moved[0].string() + "-wal") == "old journal");
    EXPECT_TRUE(std::filesystem::exists(moved[0].string() + "-shm"));
    EXPECT_EQ(store.GetInt("Money"), 1);
}

TEST_F(SqlitePrefStoreTest, FileThatCannotBeOpenedIsLeftAloneAndTheRunGoesOnInMemory) {
    // A directory at the store's path cannot be opened as a database, and the file inside it shows
    // whether the store touched anything there.
    std::filesystem::create_directory(file);
    WriteFile(file / "keep", "player data");

    SqlitePrefStore store(file);
    EXPECT_FALSE(store.IsPersistent());
    store.SetInt("Money", 9);
    EXPECT_EQ(store.GetInt("Money"), 9);

    EXPECT_NE(ErrorMentioning(file.string()), nullptr);
    EXPECT_TRUE(MovedAside(dir).empty());
    EXPECT_EQ(ReadFile(file / "keep"), "player data");
    EXPECT_NE(store.SaveProblem().find("cannot be opened"), std::string::npos) << store.SaveProblem();
    EXPECT_FALSE(store.Flush()) << "the end of the run must hear that nothing was kept";
}

}  // namespace

namespace {

// What a fresh process would read from the file.
std::optional<PrefValue> OnDisk(const std::filesystem::path& file, const std::string& key) {
    // A second store on the same file sees only committed rows and has no writeFault set. A key
    // without a row gives an empty optional.
    SqlitePrefStore restart(file);
    return restart.Find(key);
}

int ErrorCount() {
    return static_cast<int>(std::count_if(LogSink::Lines().begin(), LogSink::Lines().end(),
                                          [](const LogLine& l) { return l.level == LogLevel::Error; }));
}

// Pumps frames until nothing is left unsaved; the frames it took, or -1 past `limit`.
int PumpUntilSaved(SqlitePrefStore& store, int limit) {
    // The pump comes before the check, so success is at least 1 even if nothing was unsaved, and
    // callers can test for a result above 0.
    for (int frame = 1; frame <= limit; ++frame) {
        store.Pump();
        if (store.SaveProblem().empty()) return frame;
    }
    return -1;
}

// The code is what writeFault returns in place of a successful write; the reason is text that
// SaveProblem must then contain.
struct Fault {
    const char* name;
    int code;
    const char* reason;
};
void PrintTo(const Fault& c, std::ostream* os) { *os << c.name; }

class FailedWrite : public SqlitePrefStoreTest, public ::testing::WithParamInterface<Fault> {};

TEST_P(FailedWrite, IsKeptReportedOnceAndRetriedUntilItLands) {
    SqlitePrefStore store(file);
    store.SetInt("Money", 100);
    int fault = GetParam().code;
    // The hook captures the local by reference, so setting fault to SQLITE_OK further down repairs
    // the writes without replacing the hook.
    store.writeFault = [&] { return fault; };

    store.SetInt("Money", 600);
    store.SetString("car3", "bought");
    EXPECT_EQ(store.GetInt("Money"), 600) << "the run goes on with the value";
    EXPECT_EQ(store.UnsavedCount(), 2u);
    EXPECT_NE(store.SaveProblem().find(GetParam().reason), std::string::npos) << store.SaveProblem();
    EXPECT_NE(store.SaveProblem().find("2 changes"), std::string::npos) << store.SaveProblem();
    EXPECT_EQ(std::get<int>(*OnDisk(file, "Money")), 100) << "a restart now would read the old value";

    // Fifty frames cover several retries, which makes the count of one error below meaningful.
    for (int frame = 0; frame < 50; ++frame) store.Pump();
    EXPECT_FALSE(store.Flush());
    ASSERT_NE(ErrorMentioning("\"Money\""), nullptr);
    EXPECT_EQ(ErrorCount(), 1) << "one line per cause, not one per retry";

    fault = SQLITE_OK;
    // However far the waits between retries have grown, the repaired write has to land within
    // kMaxRetryFrames + 1 pumps.
    EXPECT_GT(PumpUntilSaved(store, SqlitePrefStore::kMaxRetryFrames + 1), 0);
    EXPECT_EQ(store.UnsavedCount(), 0u);
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(std::get<int>(*OnDisk(file, "Money")), 600);
    EXPECT_EQ(std::get<std::string>(*OnDisk(file, "car3")), "bought");
}

INSTANTIATE_TEST_SUITE_P(Faults, FailedWrite,
                         ::testing::Values(Fault{"DiskFull", SQLITE_FULL, "database or disk is full"},
                                           Fault{"WriteError", SQLITE_IOERR_WRITE, "disk I/O error"},
                                           Fault{"ReadOnly", SQLITE_READONLY, "readonly database"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SqlitePrefStoreTest, RetriesComeNextFrameThenLessAndLessOften) {
    SqlitePrefStore store(file);
    std::vector<int> attempts;
    int frame = 0;
    store.writeFault = [&] {
        // The frame is still 0 during SetInt, so the first entry stands for the immediate attempt
        // and the later ones for retries made by Pump.
        attempts.push_back(frame);
        return SQLITE_FULL;
    };
    store.SetInt("Money", 1);
    for (frame = 1; frame <= 100; ++frame) store.Pump();
    // The gaps double: 1, 2, 4, 8, 16, 32. After frame 63 the next wait must exceed the 37 frames
    // that are left, so no attempt follows.
    EXPECT_EQ(attempts, (std::vector<int>{0, 1, 3, 7, 15, 31, 63}));
}

TEST_F(SqlitePrefStoreTest, WriteBlockedByAnotherProgramsLockLandsOnceTheLockIsGone) {
    SqlitePrefStore store(file);
    store.SetInt("Money", 1);
    // A short busy timeout keeps each blocked attempt from stalling the test while the other
    // connection holds its lock.
    store.busyTimeoutMs = 50;

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once and holds it until COMMIT, so every attempt by
    // the store in between is refused.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO prefs VALUES ('shell', 'int', 7)", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    store.SetInt("Money", 2);
    EXPECT_NE(store.SaveProblem().find("locked"), std::string::npos) << store.SaveProblem();
    EXPECT_EQ(PumpUntilSaved(store, 20), -1);

    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_GT(PumpUntilSaved(store, SqlitePrefStore::kMaxRetryFrames + 1), 0);
    EXPECT_EQ(std::get<int>(*OnDisk(file, "Money")), 2);
    // The other program's row must survive as well: the late write changes its own key and does
    // not overwrite the table.
    EXPECT_EQ(std::get<int>(*OnDisk(file, "shell")), 7);
}

TEST_F(SqlitePrefStoreTest, WritesOfATransactionLandTogetherOrNotAtAll) {
    SqlitePrefStore store(file);
    store.SetInt("Money", 6500);
    // The hook is set after Money was saved, so this counts only the rows of the batch.
    int rows = 0;
    // The second row of the batch fails, after the first was already written.
    store.writeFault = [&] { return ++rows == 2 ? SQLITE_IOERR_WRITE : SQLITE_OK; };

    store.BeginTransaction();
    store.SetInt("car7", 1);
    store.SetInt("Money", 0);
    store.BeginTransaction();
    store.SetInt("CurrentCar", 7);
    // Transactions nest: ending the inner one writes nothing, and its change joins the outer
    // batch.
    store.EndTransaction();
    EXPECT_EQ(rows, 0) << "nothing is written before the outermost scope ends";
    store.EndTransaction();

    // The failed batch is undone on disk only. Memory keeps the new values, so the game sees 0
    // while a restart would read 6500.
    EXPECT_EQ(store.GetInt("Money"), 0);
    EXPECT_EQ(std::get<int>(*OnDisk(file, "Money")), 6500);
    EXPECT_FALSE(OnDisk(file, "car7"));
    EXPECT_FALSE(OnDisk(file, "CurrentCar"));

    store.writeFault = nullptr;
    // Flush tries the whole batch again at once, without waiting for the next retry frame.
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(std::get<int>(*OnDisk(file, "Money")), 0);
    EXPECT_EQ(std::get<int>(*OnDisk(file, "car7")), 1);
    EXPECT_EQ(std::get<int>(*OnDisk(file, "CurrentCar")), 7);
}

TEST_F(SqlitePrefStoreTest, FloatsThatSqliteCannotHoldReadBackAsWritten) {
    {
        SqlitePrefStore store(file);
        // SQLite stores a bound NaN as NULL, so a plain numeric column value would not bring it
        // back.
        store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        store.SetFloat("inf", std::numeric_limits<float>::infinity());
        store.SetFloat("-inf", -std::numeric_limits<float>::infinity());
        EXPECT_TRUE(store.SaveProblem().empty()) << store.SaveProblem();
    }
    SqlitePrefStore store(file);
    // NaN is unequal to itself, hence isnan. The default of 0 makes a lost row fail the check
    // instead of passing by accident.
    EXPECT_TRUE(std::isnan(store.GetFloat("nan", 0)));
    EXPECT_EQ(store.GetFloat("inf"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(store.GetFloat("-inf"), -std::numeric_limits<float>::infinity());
}

TEST_F(SqlitePrefStoreTest, ReadableRowsOfADamagedFileAreCopiedIntoTheFreshStore) {
    MakeStoreWithProgress(file);
    std::string bytes = ReadFile(file);
    const size_t pageSize = 4096;
    // With at least six pages, the middle one has table pages on both sides of it.
    ASSERT_GE(bytes.size(), 6 * pageSize);
    // One leaf page in the middle of the table: the rows before and after it are still readable.
    const size_t damaged = bytes.size() / pageSize / 2 * pageSize;
    // The start is rounded down to a whole page: for 10 pages, 40960 / 4096 / 2 * 4096 = 20480, so
    // bytes 20480 to 24575 are overwritten.
    for (size_t i = damaged; i < damaged + pageSize; ++i) bytes[i] = static_cast<char>(0xA5);
    WriteFile(file, bytes);

    SqlitePrefStore store(file);
    ASSERT_EQ(MovedAside(dir).size(), 1u);
    const size_t kept = store.Entries().size();
    // Some rows must be lost, or the damage missed the table, and more than half must be saved, so
    // giving up early in the table is not enough.
    EXPECT_GT(kept, 500u);
    EXPECT_LT(kept, 1000u);
    for (const PrefEntry& entry : store.Entries()) EXPECT_EQ(std::get<int>(entry.value), 1) << entry.key;
    EXPECT_NE(ErrorMentioning("copied " + std::to_string(kept) + " readable values"), nullptr);
    // A separate store reads the file while the first is still open, so the count cannot come from
    // the first store's memory.
    EXPECT_EQ(SqlitePrefStore(file).Entries().size(), kept) << "the copies are on disk";
}

}  // namespace
