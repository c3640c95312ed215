#pragma once
#include <filesystem>

#include "platform/MemoryPrefStore.h"

struct sqlite3;
struct sqlite3_stmt;

// The player's store on disk. Every write is committed before Write returns, so a
// crash or kill loses nothing; reads come from an in-memory copy loaded on open.
// A file that is not a readable store of ours is moved aside (never emptied) and a
// fresh one created in its place.
class SqlitePrefStore : public PrefStore {
public:
    explicit SqlitePrefStore(std::filesystem::path file);
    ~SqlitePrefStore() override;
    SqlitePrefStore(const SqlitePrefStore&) = delete;
    SqlitePrefStore& operator=(const SqlitePrefStore&) = delete;

    std::optional<PrefValue> Find(std::string_view key) const override;
    void Write(std::string_view key, PrefValue value) override;
    std::vector<PrefEntry> Entries() const override;

    // False when the file could not be used at all: values then last for this run only.
    bool IsPersistent() const { return db != nullptr; }
    const std::filesystem::path& File() const { return file; }

private:
    enum class OpenResult { Ok, Unreadable, Failed };
    OpenResult Open(std::string& reason);
    OpenResult Validate(bool& fresh, std::string& reason);
    OpenResult Load(std::string& reason);
    void Close();
    std::filesystem::path MoveAside();

    std::filesystem::path file;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    MemoryPrefStore cache;
};
