#pragma once
#include <filesystem>
#include <functional>
#include <map>

#include "platform/MemoryPrefStore.h"

struct sqlite3;
struct sqlite3_stmt;

// The player's store on disk. Every write is committed before Write returns, so a
// crash or kill loses nothing; reads come from an in-memory copy loaded on open.
// A write the file refuses (read-only, full disk, a lock another program holds) is kept
// and retried on the following frames, less often the longer it fails; the failure is
// always logged and stays in SaveProblem() until the write lands.
// A file that is not a readable store of ours is moved aside (never emptied), and what
// can still be read from it is copied into a fresh store in its place.
class SqlitePrefStore : public PrefStore {
public:
    // Lets the prefs tool and a running game share the file without spurious failures.
    static constexpr int kBusyTimeoutMs = 2000;
    // A retry during play must not stall the frame for long.
    static constexpr int kRetryBusyTimeoutMs = 20;
    // Frames between retries double from 1 up to this.
    static constexpr int kMaxRetryFrames = 256;

    explicit SqlitePrefStore(std::filesystem::path file);
    ~SqlitePrefStore() override;
    SqlitePrefStore(const SqlitePrefStore&) = delete;
    SqlitePrefStore& operator=(const SqlitePrefStore&) = delete;

    std::optional<PrefValue> Find(std::string_view key) const override;
    void Write(std::string_view key, PrefValue value) override;
    std::vector<PrefEntry> Entries() const override;
    void BeginTransaction() override;
    void EndTransaction() override;
    void Pump() override;
    bool Flush() override;
    std::string SaveProblem() const override;

    // False when the file could not be used at all: values then last for this run only.
    bool IsPersistent() const { return db != nullptr; }
    const std::filesystem::path& File() const { return file; }
    // Written but not yet on disk.
    size_t UnsavedCount() const { return unsaved.size(); }

    // Test hook for faults a test cannot make: asked before each row is written, a result code
    // other than 0 fails that row as the file would (SQLITE_FULL for a full disk).
    std::function<int()> writeFault;
    int busyTimeoutMs = kBusyTimeoutMs;

private:
    enum class OpenResult { Ok, Unreadable, Failed };
    OpenResult Open(std::string& reason);
    OpenResult OpenReadOnly(bool immutable, std::string& reason);
    OpenResult Validate(bool& fresh, std::string& reason);
    OpenResult Load(std::string& reason);
    void Close();
    std::filesystem::path MoveAside();
    void Salvage(const std::filesystem::path& damaged);
    bool ReopenForWriting();
    bool WriteUnsaved(int timeoutMs);
    int Upsert(const std::string& key, const PrefValue& value);

    std::filesystem::path file;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    MemoryPrefStore cache;
    // The latest value of every key written but not yet committed to the file.
    std::map<std::string, PrefValue, std::less<>> unsaved;
    int transactionDepth = 0;
    std::string openProblem;
    std::string writeProblem;
    // Why the file is open for reading only, or "" when it is open for writing.
    std::string readOnlyBecause;
    int framesUntilRetry = 0;
    int retryInterval = 1;
};
