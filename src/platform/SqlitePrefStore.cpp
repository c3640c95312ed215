#include "platform/SqlitePrefStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <ctime>

#include "platform/Log.h"

namespace {
constexpr int kSchemaVersion = 1;
// Lets the prefs tool and a running game share the file without spurious failures.
constexpr int kBusyTimeoutMs = 2000;

constexpr const char* kCreateSchema =
    "BEGIN;"
    "CREATE TABLE prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type TEXT NOT NULL CHECK (type IN ('int', 'float', 'string')),"
    " value NOT NULL"
    ") WITHOUT ROWID;"
    "PRAGMA user_version = 1;"
    "COMMIT;";

constexpr const char* kUpsert =
    "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";

constexpr const char* kExpectedColumns = "key,type,value";

// Only damage to the file itself justifies moving it aside; a busy lock, a full disk
// or a missing permission must leave the player's file where it is.
bool MeansUnreadable(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

class Statement {
public:
    Statement(sqlite3* db, const char* sql) { rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Prepared() const { return rc == SQLITE_OK; }
    int Step() { return rc = sqlite3_step(stmt); }
    std::string_view Text(int column) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        if (!text) return {};
        return {text, static_cast<size_t>(sqlite3_column_bytes(stmt, column))};
    }

    sqlite3_stmt* stmt = nullptr;
    int rc = SQLITE_OK;
};

std::string LocalStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return stamp;
}

std::filesystem::path WithSuffix(std::filesystem::path path, std::string_view suffix) {
    path += suffix;
    return path;
}

bool Exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}
}  // namespace

SqlitePrefStore::SqlitePrefStore(std::filesystem::path file_) : file(std::move(file_)) {
    std::string reason;
    OpenResult result = Open(reason);
    if (result == OpenResult::Unreadable) {
        Close();
        const std::filesystem::path moved = MoveAside();
        if (moved.empty()) {
            LogError("prefs: " + file.string() + " could not be read (" + reason +
                     ") nor moved aside; changes of this run will not be kept");
            return;
        }
        LogError("prefs: " + file.string() + " could not be read (" + reason + "); moved it aside to " +
                 moved.string() + " and started a fresh store");
        result = Open(reason);
    }
    if (result == OpenResult::Ok) return;
    Close();
    LogError("prefs: cannot use " + file.string() + " (" + reason + "); changes of this run will not be kept");
}

SqlitePrefStore::~SqlitePrefStore() { Close(); }

SqlitePrefStore::OpenResult SqlitePrefStore::Open(std::string& reason) {
    const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        return OpenResult::Failed;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // A damaged file must stay as found: no checkpoint into it when we close it again.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    bool fresh = false;
    if (const OpenResult result = Validate(fresh, reason); result != OpenResult::Ok) return result;

    auto exec = [&](const char* sql) {
        char* message = nullptr;
        const int execRc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
        if (execRc != SQLITE_OK) reason = message ? message : sqlite3_errstr(execRc);
        sqlite3_free(message);
        return execRc;
    };
    for (const char* sql : {"PRAGMA journal_mode = WAL", "PRAGMA synchronous = NORMAL"}) {
        if (const int execRc = exec(sql); execRc != SQLITE_OK)
            return MeansUnreadable(execRc) ? OpenResult::Unreadable : OpenResult::Failed;
    }
    if (fresh && exec(kCreateSchema) != SQLITE_OK) return OpenResult::Failed;

    if (sqlite3_prepare_v3(db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr) != SQLITE_OK) {
        reason = sqlite3_errmsg(db);
        return OpenResult::Failed;
    }
    const OpenResult result = Load(reason);
    if (result == OpenResult::Ok) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return result;
}

SqlitePrefStore::OpenResult SqlitePrefStore::Validate(bool& fresh, std::string& reason) {
    auto failure = [&](int rc) {
        reason = sqlite3_errmsg(db);
        return MeansUnreadable(rc) ? OpenResult::Unreadable : OpenResult::Failed;
    };
    Statement version(db, "PRAGMA user_version");
    if (!version.Prepared() || version.Step() != SQLITE_ROW) return failure(version.rc);
    const int userVersion = sqlite3_column_int(version.stmt, 0);

    Statement check(db, "PRAGMA quick_check(1)");
    if (!check.Prepared() || check.Step() != SQLITE_ROW) return failure(check.rc);
    if (check.Text(0) != "ok") {
        reason = std::string(check.Text(0));
        std::replace(reason.begin(), reason.end(), '\n', ' ');
        return OpenResult::Unreadable;
    }

    Statement objects(db, "SELECT count(*) FROM sqlite_master");
    if (!objects.Prepared() || objects.Step() != SQLITE_ROW) return failure(objects.rc);
    if (userVersion == 0 && sqlite3_column_int(objects.stmt, 0) == 0) {
        fresh = true;
        return OpenResult::Ok;
    }
    if (userVersion != kSchemaVersion) {
        reason = "not a preference store (schema version " + std::to_string(userVersion) + ")";
        return OpenResult::Unreadable;
    }

    Statement columns(db, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid");
    if (!columns.Prepared()) return failure(columns.rc);
    std::string names;
    while (columns.Step() == SQLITE_ROW) {
        if (!names.empty()) names += ',';
        names += columns.Text(0);
    }
    if (columns.rc != SQLITE_DONE) return failure(columns.rc);
    if (names != kExpectedColumns) {
        reason = "unexpected table layout (" + names + ")";
        return OpenResult::Unreadable;
    }
    return OpenResult::Ok;
}

SqlitePrefStore::OpenResult SqlitePrefStore::Load(std::string& reason) {
    Statement rows(db, "SELECT key, type, value FROM prefs");
    if (rows.Prepared()) {
        while (rows.Step() == SQLITE_ROW) {
            const std::string_view type = rows.Text(1);
            if (type == "int")
                cache.Write(rows.Text(0), sqlite3_column_int(rows.stmt, 2));
            else if (type == "float")
                cache.Write(rows.Text(0), static_cast<float>(sqlite3_column_double(rows.stmt, 2)));
            else
                cache.Write(rows.Text(0), std::string(rows.Text(2)));
        }
        if (rows.rc == SQLITE_DONE) return OpenResult::Ok;
    }
    reason = sqlite3_errmsg(db);
    return MeansUnreadable(rows.rc) ? OpenResult::Unreadable : OpenResult::Failed;
}

void SqlitePrefStore::Close() {
    sqlite3_finalize(upsert);
    upsert = nullptr;
    sqlite3_close_v2(db);
    db = nullptr;
    cache = MemoryPrefStore{};
}

std::filesystem::path SqlitePrefStore::MoveAside() {
    const std::filesystem::path base = WithSuffix(file, ".corrupt-" + LocalStamp());
    std::filesystem::path target = base;
    for (int n = 2; Exists(target); ++n) target = WithSuffix(base, "-" + std::to_string(n));

    std::error_code ec;
    std::filesystem::rename(file, target, ec);
    if (ec) return {};
    // A journal with content belongs to the damaged file and goes with it; left behind,
    // it would be replayed into the fresh store. Empty journals and the index hold nothing.
    const bool keepJournal = std::filesystem::file_size(WithSuffix(file, "-wal"), ec) > 0 && !ec;
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::filesystem::path side = WithSuffix(file, suffix);
        if (!Exists(side)) continue;
        if (keepJournal) {
            std::filesystem::rename(side, WithSuffix(target, suffix), ec);
            if (!ec) continue;
            LogError("prefs: could not move " + side.string() + " aside; removed it");
        }
        std::filesystem::remove(side, ec);
    }
    return target;
}

std::optional<PrefValue> SqlitePrefStore::Find(std::string_view key) const { return cache.Find(key); }

std::vector<PrefEntry> SqlitePrefStore::Entries() const { return cache.Entries(); }

void SqlitePrefStore::Write(std::string_view key, PrefValue value) {
    if (upsert) {
        // A null pointer would bind NULL instead of the empty key.
        sqlite3_bind_text(upsert, 1, key.data() ? key.data() : "", static_cast<int>(key.size()), SQLITE_STATIC);
        const std::string_view type = PrefTypeName(static_cast<PrefType>(value.index()));
        sqlite3_bind_text(upsert, 2, type.data(), static_cast<int>(type.size()), SQLITE_STATIC);
        if (const int* i = std::get_if<int>(&value))
            sqlite3_bind_int(upsert, 3, *i);
        else if (const float* f = std::get_if<float>(&value))
            sqlite3_bind_double(upsert, 3, *f);
        else {
            const std::string& s = std::get<std::string>(value);
            sqlite3_bind_text(upsert, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        }
        const int rc = sqlite3_step(upsert);
        sqlite3_reset(upsert);
        sqlite3_clear_bindings(upsert);
        if (rc != SQLITE_DONE)
            LogError("prefs: could not save \"" + std::string(key) + "\" to " + file.string() + " (" +
                     sqlite3_errstr(rc) + ")");
    }
    cache.Write(key, std::move(value));
}
