/*
 * Plays the part of an online game service on the device: it checks reported ids against a
 * catalogue read from JSON, keeps scores and achievement progress in memory and writes each
 * accepted report through to SQLite. Calls that touch scores or progress go through Current(),
 * which reloads the memory copy when the database generation changes. Sign-in, the open screen and
 * the counters live in the same State but are not stored. Reports are refused until Authenticate()
 * has succeeded.
 */
#include "platform/LocalGameServices.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <nlohmann/json.hpp>
#include <tuple>

#include "platform/Component.h"
#include "platform/DeviceClock.h"
#include "platform/EngineStatics.h"
#include "platform/Log.h"
#include "platform/Routine.h"
#include "platform/SceneBuilder.h"
#include "platform/ServiceData.h"
#include "platform/ServiceSettings.h"

ZELVO_RESET_WITH(&LocalGameServices::Reset);

namespace {
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS leaderboard_scores ("
    " id INTEGER PRIMARY KEY, leaderboard TEXT NOT NULL, score INTEGER NOT NULL, submitted_at TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS achievements ("
    " id TEXT PRIMARY KEY NOT NULL, progress REAL NOT NULL, unlocked_at TEXT)";
// Scores kept per leaderboard; the screen shows the best of them.
constexpr int kScoresKept = 100;

struct Catalogue {
    std::vector<LocalGameServices::Leaderboard> leaderboards;
    std::vector<AchievementState> achievements;
};

struct Progress {
    double percent = 0;
    std::optional<LocalDateTime> unlockedAt;
};

// Scores and progress mirror the database and are replaced on reload; the other members belong to
// the running process and survive one. The generation starts at the largest uint64 so that the
// first Current() call sees a difference and loads the rows.
struct State {
    uint64_t generation = ~uint64_t{0};
    std::vector<LeaderboardScore> scores;
    std::map<std::string, Progress> progress;
    bool authenticated = false;
    LocalGameServices::Screen screen = LocalGameServices::Screen::None;
    int scoresSubmitted = 0;
    // Completed by this process's reports, each once.
    std::set<std::string> completedNow;
};

State& S() {
    static State state;
    return state;
}

// A missing file and malformed JSON end the same way: parse gives a non-object, the error is
// logged and the catalogue stays empty, so later reports find no known id. List entries that are
// not objects are skipped.
Catalogue LoadCatalogue() {
    Catalogue c;
    const auto path = std::filesystem::path(SceneBuilder::AssetsRoot()) / "config" / "game_services.json";
    std::ifstream in(path);
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_object()) {
        LogError("game services: cannot read " + path.string() + "; the game has no leaderboards or achievements");
        return c;
    }
    for (const auto& l : j.value("leaderboards", nlohmann::json::array()))
        if (l.is_object()) c.leaderboards.push_back({l.value("id", ""), l.value("name", "")});
    for (const auto& a : j.value("achievements", nlohmann::json::array()))
        if (a.is_object()) {
            AchievementState s;
            s.id = a.value("id", "");
            s.name = a.value("name", "");
            s.description = a.value("description", "");
            c.achievements.push_back(s);
        }
    return c;
}

// Read once per process. Reset() leaves it alone, which also keeps the pointers from
// KnownAchievement() valid.
const Catalogue& TheCatalogue() {
    static const Catalogue catalogue = LoadCatalogue();
    return catalogue;
}

// Copies the text, since SQLite's pointer lasts only until the next step or finalize. The byte
// count is asked for after the text, so it measures the UTF-8 form. NULL becomes an empty string.
std::string Column(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
}

// Returns null when there is no database or the SQL does not compile, so callers test the result
// before binding. A statement it does return must be finalized, by Run() or by the caller.
sqlite3_stmt* Prepare(const char* sql) {
    sqlite3* db = ServiceData::Database();
    sqlite3_stmt* stmt = nullptr;
    if (!db || sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) return nullptr;
    return stmt;
}

// For statements that return no rows: anything but SQLITE_DONE is logged. It finalizes the
// statement, so the caller must not touch it afterwards. The message is made from the saved code,
// which doesn't need the statement.
void Run(sqlite3_stmt* stmt, const char* what) {
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) LogError(std::string("game services: could not ") + what + " (" + sqlite3_errstr(rc) + ")");
}

void LoadRows(State& s) {
    if (!ServiceData::Exec(kSchema, "create the game-services tables")) return;
    if (sqlite3_stmt* rows = Prepare("SELECT leaderboard, score, submitted_at FROM leaderboard_scores ORDER BY id")) {
        while (sqlite3_step(rows) == SQLITE_ROW) {
            const auto date = ParseDateTime(Column(rows, 2));
            // A score without a readable date is left out of memory, but its row stays in the
            // table.
            if (!date) continue;
            s.scores.push_back({Column(rows, 0), sqlite3_column_int64(rows, 1), *date});
        }
        sqlite3_finalize(rows);
    }
    if (sqlite3_stmt* rows = Prepare("SELECT id, progress, unlocked_at FROM achievements")) {
        while (sqlite3_step(rows) == SQLITE_ROW) {
            Progress p;
            p.percent = sqlite3_column_double(rows, 1);
            // An unlock date that is present but unreadable becomes a default date rather than
            // none, so the achievement still counts as unlocked.
            if (sqlite3_column_type(rows, 2) != SQLITE_NULL)
                p.unlockedAt = ParseDateTime(Column(rows, 2)).value_or(LocalDateTime{});
            s.progress[Column(rows, 0)] = p;
        }
        sqlite3_finalize(rows);
    }
}

// Returns the state with rows that match the open database. The generation is noted before
// loading, so a failed load leaves the lists empty and is not tried again until the generation
// changes.
State& Current() {
    State& s = S();
    if (s.generation == ServiceData::Generation()) return s;
    s.generation = ServiceData::Generation();
    s.scores.clear();
    s.progress.clear();
    LoadRows(s);
    return s;
}

bool KnownLeaderboard(const std::string& id) {
    const auto& list = TheCatalogue().leaderboards;
    return std::any_of(list.begin(), list.end(), [&](const auto& l) { return l.id == id; });
}

const AchievementState* KnownAchievement(const std::string& id) {
    for (const AchievementState& a : TheCatalogue().achievements)
        if (a.id == id) return &a;
    return nullptr;
}

// Takes the callback by value because the coroutine outlives the call that starts it; a reference
// could dangle by the next frame.
Routine AnswerNextFrame(std::function<void(bool)> done, bool success) {
    co_await NextFrame();
    done(success);
}
}  // namespace

bool LocalGameServices::IsAuthenticated() { return S().authenticated; }

std::string LocalGameServices::PlayerName() { return ServiceSettings::Current().playerName; }

// The signed-in flag changes at once, while the callback hears of it a frame later. Any setting
// other than "refuse" signs the player in.
void LocalGameServices::Authenticate(Component& owner, std::function<void(bool)> done) {
    const bool success = ServiceSettings::Current().gameServicesSignIn != "refuse";
    S().authenticated = success;
    owner.StartRoutine(AnswerNextFrame(std::move(done), success));
}

// Memory is updated first and the table second. A failed write is logged by Run() but the call
// still returns true.
bool LocalGameServices::ReportScore(int64_t score, const std::string& leaderboardId) {
    State& s = Current();
    if (!s.authenticated) return false;
    if (!KnownLeaderboard(leaderboardId)) {
        LogError("game services: no leaderboard \"" + leaderboardId + "\"");
        return false;
    }
    const LeaderboardScore entry{leaderboardId, score, DeviceClock::Now()};
    s.scores.push_back(entry);
    ++s.scoresSubmitted;
    if (sqlite3_stmt* stmt =
            Prepare("INSERT INTO leaderboard_scores (leaderboard, score, submitted_at) VALUES (?1, ?2, ?3)")) {
        const std::string date = FormatDateTime(entry.date);
        sqlite3_bind_text(stmt, 1, leaderboardId.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(stmt, 2, score);
        sqlite3_bind_text(stmt, 3, date.c_str(), -1, SQLITE_TRANSIENT);
        Run(stmt, "store a score");
    }
    // Only the best scores matter to the board; the rest would grow the file without end.
    const auto count = std::count_if(s.scores.begin(), s.scores.end(),
                                     [&](const LeaderboardScore& e) { return e.leaderboardId == leaderboardId; });
    if (count > kScoresKept) {
        // Reached at the 101st score of a board. BestScores() returns copies, so erasing the
        // originals is harmless, and the score just added may itself be the one dropped. The
        // DELETE then trims the table to the same limit.
        std::vector<LeaderboardScore> kept = BestScores(leaderboardId, kScoresKept);
        std::erase_if(s.scores, [&](const LeaderboardScore& e) { return e.leaderboardId == leaderboardId; });
        s.scores.insert(s.scores.end(), kept.begin(), kept.end());
        if (sqlite3_stmt* stmt = Prepare(
                "DELETE FROM leaderboard_scores WHERE leaderboard = ?1 AND id NOT IN (SELECT id FROM "
                "leaderboard_scores WHERE leaderboard = ?1 ORDER BY score DESC, id ASC LIMIT ?2)")) {
            sqlite3_bind_text(stmt, 1, leaderboardId.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(stmt, 2, kScoresKept);
            Run(stmt, "drop low scores");
        }
    }
    return true;
}

bool LocalGameServices::ReportProgress(const std::string& achievementId, double progress) {
    State& s = Current();
    if (!s.authenticated) return false;
    const AchievementState* known = KnownAchievement(achievementId);
    if (!known) {
        LogError("game services: no achievement \"" + achievementId + "\"");
        return false;
    }
    // Creates an entry at 0 on the first report. The larger value wins and is then held within
    // 0-100: 40 stored and 25 reported stays 40, while 130 reported becomes 100.
    Progress& p = s.progress[achievementId];
    // Progress never goes back, and an unlocked achievement stays unlocked with its first date.
    p.percent = std::clamp(std::max(p.percent, progress), 0.0, 100.0);
    if (p.percent >= 100 && !p.unlockedAt) {
        p.unlockedAt = DeviceClock::Now();
        Log("Achievement unlocked: " + known->name);
    }
    if (p.percent >= 100) s.completedNow.insert(achievementId);
    if (sqlite3_stmt* stmt = Prepare(
            "INSERT INTO achievements (id, progress, unlocked_at) VALUES (?1, ?2, ?3) "
            "ON CONFLICT (id) DO UPDATE SET progress = excluded.progress, unlocked_at = excluded.unlocked_at")) {
        sqlite3_bind_text(stmt, 1, achievementId.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(stmt, 2, p.percent);
        const std::string date = p.unlockedAt ? FormatDateTime(*p.unlockedAt) : std::string();
        // A parameter left unbound is NULL in SQLite, which LoadRows() reads back as not yet
        // unlocked.
        if (p.unlockedAt) sqlite3_bind_text(stmt, 3, date.c_str(), -1, SQLITE_TRANSIENT);
        Run(stmt, "store achievement progress");
    }
    return true;
}

std::vector<AchievementState> LocalGameServices::LoadAchievements() {
    std::vector<AchievementState> list;
    if (!IsAuthenticated()) return list;
    for (const AchievementState& a : Achievements())
        if (a.percentCompleted > 0) list.push_back(a);
    return list;
}

void LocalGameServices::ShowLeaderboardUI() { S().screen = Screen::Leaderboard; }
void LocalGameServices::ShowAchievementsUI() { S().screen = Screen::Achievements; }
void LocalGameServices::CloseUI() { S().screen = Screen::None; }
LocalGameServices::Screen LocalGameServices::OpenScreen() { return S().screen; }

std::vector<LocalGameServices::Leaderboard> LocalGameServices::Leaderboards() { return TheCatalogue().leaderboards; }

// Needs no sign-in. A limit of zero or less gives an empty list.
std::vector<LeaderboardScore> LocalGameServices::BestScores(const std::string& leaderboardId, int limit) {
    std::vector<LeaderboardScore> list;
    for (const LeaderboardScore& e : Current().scores)
        if (e.leaderboardId == leaderboardId) list.push_back(e);
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        // Swapping a and b in the value but not in the date sorts values downwards and dates
        // upwards: 50 comes before 40, and of two 50s the earlier one leads.
        return std::tie(b.value, a.date) < std::tie(a.value, b.date);
    });
    if (static_cast<int>(list.size()) > limit) list.resize(static_cast<size_t>(std::max(limit, 0)));
    return list;
}

// Lays stored progress over a copy of the catalogue, so its order is kept, untouched achievements
// show 0 percent, and stored ids the catalogue lacks don't appear.
std::vector<AchievementState> LocalGameServices::Achievements() {
    State& s = Current();
    std::vector<AchievementState> list = TheCatalogue().achievements;
    for (AchievementState& a : list)
        if (const auto it = s.progress.find(a.id); it != s.progress.end()) {
            a.percentCompleted = it->second.percent;
            a.unlockedAt = it->second.unlockedAt;
        }
    return list;
}

int LocalGameServices::ScoresSubmitted() { return S().scoresSubmitted; }
int LocalGameServices::AchievementsUnlocked() { return static_cast<int>(S().completedNow.size()); }

// Forgets memory only; the stored rows stay and are read again at the next Current().
void LocalGameServices::Reset() { S() = State{}; }
