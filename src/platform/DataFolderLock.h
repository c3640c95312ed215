#pragma once
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

// An exclusive lock on the data folder for as long as this process uses it, so that two
// instances never overwrite each other's progress. The lock file names its holder's process.
// The system drops the lock when the process ends, however it ends.
class DataFolderLock {
public:
    static constexpr std::string_view kFileName = "zelvo.lock";

    // Takes the lock on `dir`, waiting up to `wait` while another process holds it; false with
    // a message naming the holder. Taking the lock this process holds already succeeds; a folder
    // where the lock file cannot be made is used without it (logged).
    static bool Acquire(const std::filesystem::path& dir, std::chrono::milliseconds wait, std::string& error);
    static void Release();
    // The folder whose lock this process holds, or empty.
    static const std::filesystem::path& Held();
};
