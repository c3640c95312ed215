#include "platform/ServiceData.h"

#include <sqlite3.h>

#include <string>

#include "platform/Log.h"
#include "platform/ServiceSettings.h"

namespace {
// The game and the tools may use the file at the same time.
constexpr int kBusyTimeoutMs = 2000;

std::filesystem::path folder;
sqlite3* db = nullptr;
uint64_t generation = 0;
}  // namespace

void ServiceData::Attach(const std::filesystem::path& dataDir, const std::filesystem::path& prefsFile,
                         bool prefsFileUsable) {
    Detach();
    folder = dataDir;
    ++generation;
    ServiceSettings::Load(folder);
    if (!prefsFileUsable) return;
    // No CREATE flag: the preference store made the file; a missing one means it was not ours to use.
    if (sqlite3_open_v2(prefsFile.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        LogError("services: cannot open " + prefsFile.string() + " (" + (db ? sqlite3_errmsg(db) : "no memory") +
                 "); notifications and game services last for this run only");
        sqlite3_close_v2(db);
        db = nullptr;
        return;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // As durable as the preferences in the same file: a commit survives a crash or kill of the game,
    // without a disk sync per notification or score in the middle of play.
    Exec("PRAGMA synchronous = NORMAL", "set the file's sync mode");
}

void ServiceData::Detach() {
    sqlite3_close_v2(db);
    db = nullptr;
    folder.clear();
    ++generation;
}

const std::filesystem::path& ServiceData::Folder() { return folder; }

sqlite3* ServiceData::Database() { return db; }

bool ServiceData::Exec(const char* sql, const char* what) {
    if (!db) return false;
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK)
        LogError(std::string("services: could not ") + what + " (" + (message ? message : sqlite3_errstr(rc)) + ")");
    sqlite3_free(message);
    return rc == SQLITE_OK;
}

uint64_t ServiceData::Generation() { return generation; }
