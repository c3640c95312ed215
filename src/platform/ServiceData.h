#pragma once
#include <cstdint>
#include <filesystem>

struct sqlite3;

// Where the service stand-ins keep what a phone's services would keep for the game: tables
// of their own in the preference file (a connection of their own, beside the store's) and
// files in the data folder. While detached (tests, replays, an unusable file) they keep
// everything in memory for the process.
class ServiceData {
public:
    // Call after the preference store has opened the file, so that a fresh file gets the
    // store's schema first. A file the store could not use is left alone.
    static void Attach(const std::filesystem::path& dataDir, const std::filesystem::path& prefsFile,
                       bool prefsFileUsable);
    static void Detach();

    // Empty while detached.
    static const std::filesystem::path& Folder();
    // Null while detached or when the file could not be opened.
    static sqlite3* Database();
    // Runs statements without results; false (logged with `what`) on failure.
    static bool Exec(const char* sql, const char* what);
    // Changes on every Attach and Detach, so that stores reload what they cached.
    static uint64_t Generation();
};
