/*
 * Keeps preferences in a SQLite table, with a memory copy that answers the reads. The constructor
 * opens and validates the file, falls back to a fresh store or to reading only, and otherwise goes
 * on in memory. A write goes to the copy and then into a queue, which WriteUnsaved commits as one
 * batch, at once or when the outermost transaction ends. If that fails, the queue stays whole and
 * Pump retries it with growing gaps; Flush retries without waiting. Opening leaves its connection
 * in `db` even on failure, so Close must run before the next attempt.
 */
#include "platform/SqlitePrefStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

#include "platform/Log.h"

namespace {
// Must equal the user_version set in kCreateSchema; otherwise a store made in one run would be
// rejected as foreign in the next.
constexpr int kSchemaVersion = 1;

// Table and version land in one transaction, so an interrupted creation leaves a file that
// Validate still takes for fresh. The value column has no declared type, so SQLite keeps each
// value in the form it was bound.
constexpr const char* kCreateSchema =
    "BEGIN;"
    "CREATE TABLE prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type TEXT NOT NULL CHECK (type IN ('int', 'float', 'string')),"
    " value NOT NULL"
    ") WITHOUT ROWID;"
    "PRAGMA user_version = 1;"
    "COMMIT;";

// The type is replaced together with the value, so a key may change from, say, int to string.
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";

// Names in table order, joined the way Validate joins them; a change to the columns in
// kCreateSchema must be made here too.
constexpr const char* kExpectedColumns = "key,type,value";

// SQLite keeps no NaN (it would store NULL); the text stands for it in a float row.
constexpr std::string_view kNaNText = "NaN";

// Only damage to the file itself justifies moving it aside; a busy lock, a full disk
// or a missing permission must leave the player's file where it is.
bool MeansUnreadable(int rc) {
    // Extended codes carry the primary code in their low byte: 267 & 0xff is 11, SQLITE_CORRUPT.
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Owns one prepared statement and keeps the result of its last prepare or step in `rc`, so a
// caller can tell afterwards why a loop over Step ended. It must not be copied, as both copies
// would finalize the same handle.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Prepared() const { return rc == SQLITE_OK; }
    int Step() { return rc = sqlite3_step(stmt); }
    // The view points into SQLite's own buffer and is valid until the next Step or the end of the
    // statement; copy it to keep it longer.
    std::string_view Text(int column) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        if (!text) return {};
        // The byte count, not a terminator, sets the length, so text with embedded zero bytes
        // comes back whole.
        return {text, static_cast<size_t>(sqlite3_column_bytes(stmt, column))};
    }

    sqlite3_stmt* stmt = nullptr;
    int rc = SQLITE_OK;
};

// The value of a row of (key, type, value); nothing for a type that is not ours.
std::optional<PrefValue> RowValue(const Statement& row) {
    const std::string_view type = row.Text(1);
    if (type == "int") return sqlite3_column_int(row.stmt, 2);
    if (type == "float") {
        // Both the storage class and the text must match; a numeric row goes on to the conversion
        // below, where a float that was widened to double on writing comes back exactly.
        if (sqlite3_column_type(row.stmt, 2) == SQLITE_TEXT && row.Text(2) == kNaNText)
            return std::numeric_limits<float>::quiet_NaN();
        return static_cast<float>(sqlite3_column_double(row.stmt, 2));
    }
    if (type == "string") return std::string(row.Text(2));
    return std::nullopt;
}

// Store problems concern the player's progress: they reach stderr even when a quiet
// headless run keeps the rest of the log to itself.
void Report(const std::string& text, LogLevel level = LogLevel::Error) {
    LogSink::Write(level, text);
    if (!LogSink::echoToStderr) std::fprintf(stderr, "%s%s\n", level == LogLevel::Error ? "error: " : "", text.c_str());
}

std::string ResultText(sqlite3* db, int rc) {
    // The connection's message names the cause ("database is locked"); the code alone when it has none.
    if (db && sqlite3_errcode(db) == rc) return sqlite3_errmsg(db);
    // Also covers codes the connection did not produce itself, such as one returned by writeFault.
    return sqlite3_errstr(rc);
}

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
    // symlink_status does not follow links, so a dangling link counts as existing and MoveAside
    // will not pick its name as a target.
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

bool IsRegularFile(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

std::string Changes(size_t count) { return count == 1 ? "1 change" : std::to_string(count) + " changes"; }
}  // namespace

SqlitePrefStore::SqlitePrefStore(std::filesystem::path file_) : file(std::move(file_)) {
    std::string reason;
    OpenResult result = Open(reason);
    if (result == OpenResult::Unreadable) {
        // Ends the connection before the rename, so that nothing still has the file or its journal
        // open, and empties a partly loaded cache.
        Close();
        const std::filesystem::path moved = MoveAside();
        if (moved.empty()) {
            // With `db` null and this text set, writes reach just the memory copy and Flush
            // reports failure for the rest of the run.
            openProblem = "the save file is damaged and could not be moved aside (" + reason + ")";
            Report("prefs: " + file.string() + " could not be read (" + reason +
                   ") nor moved aside; changes of this run will not be kept");
            return;
        }
        Report("prefs: " + file.string() + " could not be read (" + reason + "); moved it aside to " +
               moved.string() + " and started a fresh store");
        result = Open(reason);
        // Salvage writes through the normal path, so it needs the fresh store open first.
        if (result == OpenResult::Ok) Salvage(moved);
    }
    if (result == OpenResult::Ok) return;
    Close();
    // A file we may read but not write still shows the player's progress; the writes then
    // fail, are reported and kept like any other failed write.
    for (const bool immutable : {false, true}) {
        std::string readOnlyReason;
        // The first pass can still see commits waiting in the journal; the immutable one is the
        // last resort. The file check keeps directories and missing paths out.
        if (IsRegularFile(file) && OpenReadOnly(immutable, readOnlyReason) == OpenResult::Ok) {
            Report("prefs: " + file.string() + " can only be read for now (" + reason + ")");
            // Keeps the reason the writable open failed; being non-empty, it also makes
            // WriteUnsaved try ReopenForWriting before each batch.
            readOnlyBecause = reason;
            return;
        }
        Close();
    }
    openProblem = "the save file cannot be opened (" + reason + ")";
    Report("prefs: cannot use " + file.string() + " (" + reason + "); changes of this run will not be kept");
}

// Does not write the queue: a caller that wants a last attempt at failed writes must call Flush
// first.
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
    // With these two settings a commit survives a killed process; a power cut may undo the latest
    // commits but leaves the database consistent.
    for (const char* sql : {"PRAGMA journal_mode = WAL", "PRAGMA synchronous = NORMAL"}) {
        if (const int execRc = exec(sql); execRc != SQLITE_OK)
            return MeansUnreadable(execRc) ? OpenResult::Unreadable : OpenResult::Failed;
    }
    if (fresh && exec(kCreateSchema) != SQLITE_OK) return OpenResult::Failed;

    // Prepared after the schema, since the statement cannot compile without the table. It is
    // reused for each row until Close.
    if (sqlite3_prepare_v3(db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr) != SQLITE_OK) {
        reason = sqlite3_errmsg(db);
        return OpenResult::Failed;
    }
    const OpenResult result = Load(reason);
    // Every row was read, so the usual checkpoint on close is allowed again.
    if (result == OpenResult::Ok) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return result;
}

SqlitePrefStore::OpenResult SqlitePrefStore::OpenReadOnly(bool immutable, std::string& reason) {
    // Immutable reads the main file alone, for when not even the journal's index can be made
    // (a full disk); commits still waiting in the journal are not seen then.
    std::string uri = "file:";
    // These three characters have a meaning in a URI and would cut or alter the path: "a#1.db"
    // becomes "a%231.db".
    for (const char c : file.string()) {
        if (c == '%' || c == '?' || c == '#') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            uri += escaped;
        } else {
            uri += c;
        }
    }
    if (immutable) uri += "?immutable=1";
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK)
        return OpenResult::Failed;
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    bool fresh = false;
    // An empty database counts as a failure here: it holds nothing to show, and the table cannot
    // be created through this connection.
    if (Validate(fresh, reason) != OpenResult::Ok || fresh) return OpenResult::Failed;
    if (sqlite3_prepare_v3(db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr) != SQLITE_OK)
        return OpenResult::Failed;
    return Load(reason);
}

// Sets `fresh` just for version 0 with no objects at all. A version 0 file that has tables belongs
// to something else and is Unreadable, which makes the constructor move it aside.
SqlitePrefStore::OpenResult SqlitePrefStore::Validate(bool& fresh, std::string& reason) {
    // Call this straight after the failing statement, as the connection keeps the message of its
    // latest call alone.
    auto failure = [&](int rc) {
        reason = sqlite3_errmsg(db);
        return MeansUnreadable(rc) ? OpenResult::Unreadable : OpenResult::Failed;
    };
    // SQLite opens lazily, so a file that is no database is usually noticed at this first read
    // rather than in Open.
    Statement version(db, "PRAGMA user_version");
    if (!version.Prepared() || version.Step() != SQLITE_ROW) return failure(version.rc);
    const int userVersion = sqlite3_column_int(version.stmt, 0);

    Statement check(db, "PRAGMA quick_check(1)");
    if (!check.Prepared() || check.Step() != SQLITE_ROW) return failure(check.rc);
    // Damage can arrive as an ordinary result row instead of an error code, so the text has to be
    // compared too.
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

    // A missing table yields no rows, so `names` stays empty and the layout check below rejects
    // the file.
    Statement columns(db, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid");
    if (!columns.Prepared()) return failure(columns.rc);
    std::string names;
    while (columns.Step() == SQLITE_ROW) {
        if (!names.empty()) names += ',';
        names += columns.Text(0);
    }
    // The loop ends on errors as well; SQLITE_DONE alone means that all columns were listed.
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
        // Rows of an unknown type are skipped, not treated as damage, and stay in the file.
        while (rows.Step() == SQLITE_ROW)
            if (auto value = RowValue(rows)) cache.Write(rows.Text(0), std::move(*value));
        if (rows.rc == SQLITE_DONE) return OpenResult::Ok;
    }
    reason = sqlite3_errmsg(db);
    return MeansUnreadable(rows.rc) ? OpenResult::Unreadable : OpenResult::Failed;
}

// Finalizes the statement before its connection; both calls accept null, so closing twice is
// harmless. `unsaved` is left alone, which lets ReopenForWriting call this while a batch is
// waiting.
void SqlitePrefStore::Close() {
    sqlite3_finalize(upsert);
    upsert = nullptr;
    sqlite3_close_v2(db);
    db = nullptr;
    cache = MemoryPrefStore{};
}

// Returns the new path, or an empty one if the rename failed. A taken name gets a number: after
// `.corrupt-<stamp>` come `-2`, `-3` and so on.
std::filesystem::path SqlitePrefStore::MoveAside() {
    const std::filesystem::path base = WithSuffix(file, ".corrupt-" + LocalStamp());
    std::filesystem::path target = base;
    // Appended in two steps: "-" + a temporary string trips a false -Wrestrict in GCC 12.
    for (int n = 2; Exists(target); ++n) target = WithSuffix(base, "-").concat(std::to_string(n));

    std::error_code ec;
    // The main file goes first: if it cannot be moved, its side files have not been touched and
    // still match it.
    std::filesystem::rename(file, target, ec);
    if (ec) return {};
    // A journal with content belongs to the damaged file and goes with it; left behind,
    // it would be replayed into the fresh store. Empty journals and the index hold nothing.
    const bool keepJournal = std::filesystem::file_size(WithSuffix(file, "-wal"), ec) > 0 && !ec;
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::filesystem::path side = WithSuffix(file, suffix);
        if (!Exists(side)) continue;
        // False without a journal too: file_size then returns its largest value, and the check of
        // `ec` keeps that from counting as content.
        if (keepJournal) {
            std::filesystem::rename(side, WithSuffix(target, suffix), ec);
            if (!ec) continue;
            LogError("prefs: could not move " + side.string() + " aside; removed it");
        }
        std::filesystem::remove(side, ec);
    }
    return target;
}

void SqlitePrefStore::Salvage(const std::filesystem::path& damaged) {
    sqlite3* old = nullptr;
    // Keyed by name, so a row that both scans reach is kept once.
    std::map<std::string, PrefValue, std::less<>> found;
    if (sqlite3_open_v2(damaged.c_str(), &old, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_db_config(old, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        Statement version(old, "PRAGMA user_version");
        // Rows of another program or of a later version of ours mean something else.
        const bool ours = version.Prepared() && version.Step() == SQLITE_ROW &&
                          sqlite3_column_int(version.stmt, 0) == kSchemaVersion;
        // A damaged page ends a scan; from both ends, the rows on either side of it are read.
        for (const char* sql : {"SELECT key, type, value FROM prefs ORDER BY key",
                                "SELECT key, type, value FROM prefs ORDER BY key DESC"}) {
            if (!ours) break;
            Statement rows(old, sql);
            if (!rows.Prepared()) break;
            while (rows.Step() == SQLITE_ROW)
                if (auto value = RowValue(rows)) found.insert_or_assign(std::string(rows.Text(0)), std::move(*value));
            // A scan that reached its end saw every row, so the reverse one is not needed. If a
            // bad page sits at "m", the first scan yields the keys before it and the second those
            // after it.
            if (rows.rc == SQLITE_DONE) break;
        }
    }
    // Outside the block because a failed open can still leave a handle to release.
    sqlite3_close_v2(old);
    if (found.empty()) {
        Report("prefs: no value of " + damaged.string() + " could be read; the fresh store starts empty");
        return;
    }
    // Holds the rows back so that they are written as one batch instead of one commit each.
    BeginTransaction();
    for (auto& [key, value] : found) Write(key, std::move(value));
    EndTransaction();
    Report("prefs: copied " + std::to_string(found.size()) + " readable values of " + damaged.string() +
           " into the fresh store");
}

std::optional<PrefValue> SqlitePrefStore::Find(std::string_view key) const { return cache.Find(key); }

std::vector<PrefEntry> SqlitePrefStore::Entries() const { return cache.Entries(); }

void SqlitePrefStore::Write(std::string_view key, PrefValue value) {
    // The copy is updated first, so Find returns the new value even if the file refuses it.
    cache.Write(key, value);
    // Nothing is queued without a connection; WriteUnsaved relies on this, as a non-empty queue
    // means `db` is set.
    if (!db) return;
    unsaved.insert_or_assign(std::string(key), std::move(value));
    // While earlier writes are failing, new ones queue behind them for the next retry.
    if (transactionDepth > 0 || !writeProblem.empty()) return;
    WriteUnsaved(busyTimeoutMs);
}

// Just counts the nesting; the database transaction itself opens in WriteUnsaved, so no file lock
// is held between Begin and End.
void SqlitePrefStore::BeginTransaction() { ++transactionDepth; }

void SqlitePrefStore::EndTransaction() {
    // An unmatched End is ignored, and an inner one writes nothing: with depth 2 the first End
    // leaves 1 and returns.
    if (transactionDepth == 0 || --transactionDepth > 0) return;
    if (writeProblem.empty()) WriteUnsaved(busyTimeoutMs);
}

void SqlitePrefStore::Pump() {
    // Works on failed batches alone; changes held by an open transaction wait for its End.
    if (unsaved.empty() || writeProblem.empty() || transactionDepth > 0) return;
    if (--framesUntilRetry > 0) return;
    // The smaller limit wins, so a busyTimeoutMs set below 20 still applies.
    WriteUnsaved(std::min(busyTimeoutMs, kRetryBusyTimeoutMs));
}

bool SqlitePrefStore::Flush() {
    // Ignores the retry countdown, but not an open transaction: with changes queued inside one,
    // the result is false.
    if (!unsaved.empty() && transactionDepth == 0) WriteUnsaved(busyTimeoutMs);
    return unsaved.empty() && openProblem.empty();
}

std::string SqlitePrefStore::SaveProblem() const {
    if (!openProblem.empty()) return openProblem;
    if (writeProblem.empty()) return {};
    return Changes(unsaved.size()) + " not written (" + writeProblem + ")";
}

int SqlitePrefStore::Upsert(const std::string& key, const PrefValue& value) {
    if (writeFault)
        if (const int fault = writeFault(); fault != SQLITE_OK) return fault;
    // SQLITE_STATIC makes SQLite read the bytes in place without copying; key and value outlive
    // the step, and the bindings are cleared before returning.
    sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    // The variant's index is used as the enum value, so the alternatives of PrefValue must stay in
    // the order of PrefType.
    const std::string_view type = PrefTypeName(static_cast<PrefType>(value.index()));
    sqlite3_bind_text(upsert, 2, type.data(), static_cast<int>(type.size()), SQLITE_STATIC);
    if (const int* i = std::get_if<int>(&value))
        sqlite3_bind_int(upsert, 3, *i);
    else if (const float* f = std::get_if<float>(&value); f && std::isnan(*f))
        sqlite3_bind_text(upsert, 3, kNaNText.data(), static_cast<int>(kNaNText.size()), SQLITE_STATIC);
    else if (f)
        sqlite3_bind_double(upsert, 3, *f);
    else {
        const std::string& s = std::get<std::string>(value);
        sqlite3_bind_text(upsert, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    }
    const int rc = sqlite3_step(upsert);
    // The statement must be reset before its next bindings, after a failure as well; `rc` was
    // saved beforehand.
    sqlite3_reset(upsert);
    sqlite3_clear_bindings(upsert);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Tries a writable connection while holding on to the read-only one, so a failed attempt leaves
// the store as it was. Open overwrites `db`, `upsert` and `cache`, hence all three are set aside
// first.
bool SqlitePrefStore::ReopenForWriting() {
    sqlite3* readOnly = db;
    sqlite3_stmt* readOnlyUpsert = upsert;
    MemoryPrefStore current = std::move(cache);
    db = nullptr;
    upsert = nullptr;
    std::string reason;
    const bool reopened = Open(reason) == OpenResult::Ok;
    if (!reopened) {
        // Drops just the failed new connection; the old handles are in the locals and go back into
        // place below.
        Close();
        db = readOnly;
        upsert = readOnlyUpsert;
    } else {
        sqlite3_finalize(readOnlyUpsert);
        sqlite3_close_v2(readOnly);
        readOnlyBecause.clear();
    }
    // What this run wrote stays what it reads, whatever the file held meanwhile.
    cache = std::move(current);
    return reopened;
}

bool SqlitePrefStore::WriteUnsaved(int timeoutMs) {
    if (unsaved.empty()) return true;
    // Space may have been freed or a permission given since the file was opened for reading only.
    const bool writable = readOnlyBecause.empty() || ReopenForWriting();
    sqlite3_busy_timeout(db, timeoutMs);
    // One transaction for everything waiting, so that the writes of one action land together.
    int rc = writable ? sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) : SQLITE_READONLY;
    // Stops at the first row that fails. Nothing is committed then, so the whole queue stays for
    // the next attempt.
    for (auto it = unsaved.begin(); rc == SQLITE_OK && it != unsaved.end(); ++it) rc = Upsert(it->first, it->second);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    // Taken before the rollback, which would replace the connection's message.
    const std::string reason = rc == SQLITE_OK ? std::string() : writable ? ResultText(db, rc) : readOnlyBecause;
    // Some errors make SQLite roll back by itself and a failed BEGIN opens nothing, while a COMMIT
    // refused by a lock leaves the transaction open; autocommit tells these apart.
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);

    if (rc == SQLITE_OK) {
        if (!writeProblem.empty())
            Report("prefs: " + Changes(unsaved.size()) + " written to " + file.string() + " after all", LogLevel::Info);
        unsaved.clear();
        writeProblem.clear();
        // The next failure starts again with the shortest wait.
        retryInterval = 1;
        return true;
    }
    // A repeated retry with the same reason stays quiet; a new reason is logged again.
    if (reason != writeProblem) {
        std::string keys;
        for (const auto& entry : unsaved) {
            // Checked before each key is added, so the list may run past 60 characters by one key.
            if (keys.size() > 60) {
                keys += ", ...";
                break;
            }
            keys += (keys.empty() ? "\"" : ", \"") + entry.first + "\"";
        }
        Report("prefs: could not save " + keys + " to " + file.string() + " (" + reason +
               "); keeping the values and trying again");
    }
    writeProblem = reason;
    // Successive failures wait 1, 2, 4 and so on up to 256 calls of Pump. A failed Flush also
    // lengthens the wait.
    framesUntilRetry = retryInterval;
    retryInterval = std::min(retryInterval * 2, kMaxRetryFrames);
    return false;
}
