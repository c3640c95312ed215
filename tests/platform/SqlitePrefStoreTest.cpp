#include "platform/SqlitePrefStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <iterator>

#include "TempDir.h"
#include "platform/Log.h"

namespace {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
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
    std::sort(found.begin(), found.end());
    return found;
}

const LogLine* ErrorMentioning(const std::string& text) {
    for (const LogLine& line : LogSink::Lines())
        if (line.level == LogLevel::Error && line.text.find(text) != std::string::npos) return &line;
    return nullptr;
}

class SqlitePrefStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        LogSink::echoToStderr = false;
        LogSink::Clear();
    }
    void TearDown() override { LogSink::echoToStderr = true; }

    TempDir dir;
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
    SqlitePrefStore store(file);
    EXPECT_EQ(store.GetInt("Money"), INT_MAX);
    EXPECT_EQ(store.GetInt("Key"), INT_MIN);
    EXPECT_EQ(store.GetFloat("MusicVolume"), 0.1f);
    EXPECT_EQ(store.GetFloat("tiny"), 1e-30f);
    EXPECT_EQ(store.GetString("LimitedOffer2"), "01/01/2021 03:30:15");
    EXPECT_EQ(store.GetString("utf8"), "Zelvo \xc3\xa9\xe2\x82\xac");
    EXPECT_EQ(store.GetInt("replaced", -1), -1);
    EXPECT_EQ(store.GetString("replaced"), "now a string");
    EXPECT_EQ(store.Entries().size(), 7u);
    EXPECT_TRUE(MovedAside(dir).empty());
    EXPECT_TRUE(LogSink::Lines().empty());
}

TEST_F(SqlitePrefStoreTest, EachWriteIsVisibleToAnotherConnectionBeforeTheCallReturns) {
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

TEST_F(SqlitePrefStoreTest, ValueWrittenByAProcessKilledRightAfterIsKept) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        SqlitePrefStore store(file);
        store.SetInt("Money", 1234);
        store.SetString("isHelpShow", "true");
        const char done = 1;
        if (write(ready[1], &done, 1) != 1) _exit(3);
        for (;;) pause();
    }
    close(ready[1]);
    char done = 0;
    ASSERT_EQ(read(ready[0], &done, 1), 1);
    close(ready[0]);
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    SqlitePrefStore store(file);
    EXPECT_EQ(store.GetInt("Money"), 1234);
    EXPECT_EQ(store.GetString("isHelpShow"), "true");
    EXPECT_TRUE(MovedAside(dir).empty());
}

struct UnreadableCase {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
};

class UnreadableFile : public SqlitePrefStoreTest, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableFile, IsMovedAsideReportedAndReplacedByAFreshStore) {
    GetParam().make(file);
    const std::string original = ReadFile(file);

    {
        SqlitePrefStore store(file);
        EXPECT_TRUE(store.IsPersistent());
        EXPECT_TRUE(store.Entries().empty());
        store.SetInt("Money", 5);
    }

    const auto moved = MovedAside(dir);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_TRUE(ReadFile(moved[0]) == original);
    EXPECT_NE(ErrorMentioning(moved[0].string()), nullptr) << "no error line names " << moved[0];
    SqlitePrefStore reopened(file);
    EXPECT_EQ(reopened.GetInt("Money"), 5);
    EXPECT_EQ(MovedAside(dir).size(), 1u);
}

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
                           Exec(f, "PRAGMA user_version = 7");
                       }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SqlitePrefStoreTest, JournalFilesOfAMovedFileGoWithIt) {
    WriteFile(file, std::string(4096, 'x'));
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
    std::filesystem::create_directory(file);
    WriteFile(file / "keep", "player data");

    SqlitePrefStore store(file);
    EXPECT_FALSE(store.IsPersistent());
    store.SetInt("Money", 9);
    EXPECT_EQ(store.GetInt("Money"), 9);

    EXPECT_NE(ErrorMentioning(file.string()), nullptr);
    EXPECT_TRUE(MovedAside(dir).empty());
    EXPECT_EQ(ReadFile(file / "keep"), "player data");
}

}  // namespace
