/*
 * Keeps pending and delivered notifications in a list in memory, mirrored in a SQLite table.
 * Current reloads the list when the service data generation changes, and the queries are answered
 * from that list. Changes go to the list and the table; a failed write is logged and the change in
 * memory stands. Without a database Prepare returns null, the table steps are skipped and the list
 * works alone.
 */
#include "platform/NotificationStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <string>
#include <tuple>

#include "platform/EngineStatics.h"
#include "platform/Log.h"
#include "platform/ServiceData.h"

ZELVO_RESET_WITH(&NotificationStore::Reset);

namespace {
// Run at each load, hence IF NOT EXISTS. A null badge means none was set, and a null delivered_at
// means the entry is still pending.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS notifications ("
    " id INTEGER PRIMARY KEY,"
    " channel TEXT NOT NULL,"
    " title TEXT NOT NULL,"
    " body TEXT NOT NULL,"
    " deliver_at TEXT NOT NULL,"
    " badge INTEGER,"
    " small_icon TEXT NOT NULL DEFAULT '',"
    " large_icon TEXT NOT NULL DEFAULT '',"
    " reschedule INTEGER NOT NULL DEFAULT 0,"
    " delivered_at TEXT)";

struct State {
    uint64_t generation = ~uint64_t{0};
    std::vector<StoredNotification> entries;
    // The earliest pending delivery time, found again after the entries change: Due is asked
    // every frame and mostly finds nothing due.
    std::optional<LocalDateTime> firstPending;
    // False makes Due search again; true with an empty firstPending means nothing is pending. Code
    // that adds an entry or changes whether one is pending must clear it.
    bool firstKnown = false;
    int64_t nextMemoryId = 1;
    // Counts Add calls since the last Reset, including those whose row could not be stored; a
    // reload leaves it alone.
    int scheduled = 0;
};

State& S() {
    static State state;
    return state;
}

// The text belongs to SQLite and is gone after the next step, so it is copied. The length is asked
// for after the text, since fetching the text may convert the value. Null becomes an empty string.
std::string Column(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
}

// SQLITE_TRANSIENT makes SQLite copy the text during the call, which the temporary strings from
// FormatDateTime need. Parameters count from 1, while the columns read by Column count from 0.
void Bind(sqlite3_stmt* stmt, int index, const std::string& text) {
    sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// One statement run to completion; false (logged) on failure.
bool Run(sqlite3_stmt* stmt, const char* what) {
    const int rc = sqlite3_step(stmt);
    // Finalized on success and failure alike, so callers must not touch the statement after Run.
    sqlite3_finalize(stmt);
    if (rc == SQLITE_DONE) return true;
    LogError(std::string("notifications: could not ") + what + " (" + sqlite3_errstr(rc) + ")");
    return false;
}

// Null means no database or SQL that did not compile, and nothing is logged here. A statement that
// is returned must be finalized by the caller, through Run or directly.
sqlite3_stmt* Prepare(const char* sql) {
    sqlite3* db = ServiceData::Database();
    sqlite3_stmt* stmt = nullptr;
    if (!db || sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) return nullptr;
    return stmt;
}

void LoadRows(State& s) {
    if (!ServiceData::Exec(kSchema, "create the notification table")) return;
    sqlite3_stmt* rows = Prepare(
        "SELECT id, channel, title, body, deliver_at, badge, small_icon, large_icon, reschedule, delivered_at "
        "FROM notifications ORDER BY id");
    if (!rows) return;
    while (sqlite3_step(rows) == SQLITE_ROW) {
        StoredNotification e;
        e.id = sqlite3_column_int64(rows, 0);
        e.notification.group = Column(rows, 1);
        e.notification.title = Column(rows, 2);
        e.notification.body = Column(rows, 3);
        const auto due = ParseDateTime(Column(rows, 4));
        if (!due) {
            LogError("notifications: entry " + std::to_string(e.id) + " has no readable time (\"" + Column(rows, 4) +
                     "\"); skipped");
            // The row is left out of the list but stays in the table.
            continue;
        }
        e.notification.deliveryTime = *due;
        if (sqlite3_column_type(rows, 5) != SQLITE_NULL) e.notification.badgeNumber = sqlite3_column_int(rows, 5);
        e.notification.smallIcon = Column(rows, 6);
        e.notification.largeIcon = Column(rows, 7);
        e.reschedule = sqlite3_column_int(rows, 8) != 0;
        if (sqlite3_column_type(rows, 9) != SQLITE_NULL) {
            // An unreadable delivery stamp still means it was delivered; only the time is lost.
            e.deliveredAt = ParseDateTime(Column(rows, 9)).value_or(*due);
        }
        s.entries.push_back(std::move(e));
    }
    sqlite3_finalize(rows);
}

State& Current() {
    State& s = S();
    if (s.generation == ServiceData::Generation()) return s;
    // Noted before loading, so a failed load leaves an empty list and is not tried again on each
    // call, only when the generation next changes.
    s.generation = ServiceData::Generation();
    s.entries.clear();
    s.firstKnown = false;
    LoadRows(s);
    return s;
}

// The pointer leads into the entries and holds only until that vector is changed.
StoredNotification* Find(State& s, int64_t id) {
    for (StoredNotification& e : s.entries)
        if (e.id == id) return &e;
    return nullptr;
}

// Drops the delivered entries with the earliest stamps until kDeliveredKept remain; three over the
// limit means the first three go, with ids settling equal stamps. It walks a separate copy, so
// erasing from the entries is fine. Pending ones are not touched, which is why the cached first
// time stays valid.
void DropOldDelivered(State& s) {
    std::vector<StoredNotification> delivered;
    for (const StoredNotification& e : s.entries)
        if (e.Delivered()) delivered.push_back(e);
    if (static_cast<int>(delivered.size()) <= NotificationStore::kDeliveredKept) return;
    std::sort(delivered.begin(), delivered.end(),
              [](const auto& a, const auto& b) { return std::tie(*a.deliveredAt, a.id) < std::tie(*b.deliveredAt, b.id); });
    const size_t drop = delivered.size() - NotificationStore::kDeliveredKept;
    for (size_t i = 0; i < drop; ++i) {
        const int64_t id = delivered[i].id;
        std::erase_if(s.entries, [id](const auto& e) { return e.id == id; });
        if (sqlite3_stmt* stmt = Prepare("DELETE FROM notifications WHERE id = ?1")) {
            sqlite3_bind_int64(stmt, 1, id);
            Run(stmt, "drop an old delivered notification");
        }
    }
}

// Ids break ties, so entries due at the same moment come out in a fixed order.
std::vector<StoredNotification> Sorted(std::vector<StoredNotification> list) {
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        return std::tie(a.notification.deliveryTime, a.id) < std::tie(b.notification.deliveryTime, b.id);
    });
    return list;
}
}  // namespace

// Sets the flag in this handle and in the stored entry; if the store no longer has the id, only
// the handle changes.
void PendingNotification::SetReschedule(bool value) {
    reschedule = value;
    NotificationStore::SetReschedule(id, value);
}

std::vector<StoredNotification> NotificationStore::All() { return Sorted(Current().entries); }

std::vector<StoredNotification> NotificationStore::Pending() {
    std::vector<StoredNotification> list;
    for (const StoredNotification& e : Current().entries)
        if (!e.Delivered()) list.push_back(e);
    return Sorted(std::move(list));
}

std::vector<StoredNotification> NotificationStore::Delivered() {
    std::vector<StoredNotification> list;
    for (const StoredNotification& e : Current().entries)
        if (e.Delivered()) list.push_back(e);
    return Sorted(std::move(list));
}

std::vector<StoredNotification> NotificationStore::Due(const LocalDateTime& now) {
    // Asked every frame: only the due ones are copied and sorted.
    State& s = Current();
    // With entries pending at 9:00 and 12:00 the search finds 9:00. A call at 8:59 then returns
    // after one comparison; at 9:00 only the first is listed, and marking it delivered makes the
    // next search find 12:00.
    if (!s.firstKnown) {
        s.firstPending.reset();
        for (const StoredNotification& e : s.entries)
            if (!e.Delivered() && (!s.firstPending || e.notification.deliveryTime < *s.firstPending))
                s.firstPending = e.notification.deliveryTime;
        s.firstKnown = true;
    }
    if (!s.firstPending || now < *s.firstPending) return {};
    std::vector<StoredNotification> list;
    for (const StoredNotification& e : s.entries)
        if (!e.Delivered() && e.notification.deliveryTime <= now) list.push_back(e);
    return Sorted(std::move(list));
}

int64_t NotificationStore::Add(const LocalNotification& n) {
    State& s = Current();
    StoredNotification e;
    e.notification = n;
    // Stands when there is no database or the insert fails; otherwise the row id replaces it
    // below.
    e.id = s.nextMemoryId;
    if (sqlite3_stmt* stmt = Prepare(
            "INSERT INTO notifications (channel, title, body, deliver_at, badge, small_icon, large_icon) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)")) {
        Bind(stmt, 1, n.group);
        Bind(stmt, 2, n.title);
        Bind(stmt, 3, n.body);
        Bind(stmt, 4, FormatDateTime(n.deliveryTime));
        // A parameter left unbound is stored as null, which LoadRows reads back as no badge.
        if (n.badgeNumber) sqlite3_bind_int(stmt, 5, *n.badgeNumber);
        Bind(stmt, 6, n.smallIcon);
        Bind(stmt, 7, n.largeIcon);
        if (Run(stmt, "store a notification")) e.id = sqlite3_last_insert_rowid(ServiceData::Database());
    }
    // Memory ids stay clear of the file's, so that a later attach cannot collide with them.
    s.nextMemoryId = std::max(s.nextMemoryId, e.id) + 1;
    // If the file gave id 8 while the counter stood at 1, the line above makes it 9; this pass
    // then lifts it past any higher id in the list.
    for (const StoredNotification& other : s.entries) s.nextMemoryId = std::max(s.nextMemoryId, other.id + 1);
    s.entries.push_back(e);
    s.firstKnown = false;
    ++s.scheduled;
    return e.id;
}

void NotificationStore::SetReschedule(int64_t id, bool reschedule) {
    State& s = Current();
    StoredNotification* e = Find(s, id);
    if (!e) return;
    e->reschedule = reschedule;
    if (sqlite3_stmt* stmt = Prepare("UPDATE notifications SET reschedule = ?2 WHERE id = ?1")) {
        sqlite3_bind_int64(stmt, 1, id);
        sqlite3_bind_int(stmt, 2, reschedule ? 1 : 0);
        Run(stmt, "store the reschedule flag");
    }
}

void NotificationStore::MarkDelivered(int64_t id, const LocalDateTime& at) {
    State& s = Current();
    StoredNotification* e = Find(s, id);
    // An unknown id is ignored, and an entry already delivered keeps its first stamp.
    if (!e || e->Delivered()) return;
    e->deliveredAt = at;
    // This entry may have been the earliest pending one, so Due has to search again.
    s.firstKnown = false;
    if (sqlite3_stmt* stmt = Prepare("UPDATE notifications SET delivered_at = ?2 WHERE id = ?1")) {
        sqlite3_bind_int64(stmt, 1, id);
        Bind(stmt, 2, FormatDateTime(at));
        Run(stmt, "mark a notification delivered");
    }
    // Comes last because it can erase from the entries, after which the pointer found above no
    // longer holds.
    DropOldDelivered(s);
}

// Reads the state directly, so asking for the count does not load the table.
int NotificationStore::ScheduledCount() { return S().scheduled; }

// Only memory is cleared. The fresh state has no matching generation, so the next use loads the
// stored rows again.
void NotificationStore::Reset() {
    State& s = S();
    s = State{};
}
