/*
 * Keeps two processes from using one data folder by holding an exclusive flock on a file inside
 * it. Acquire polls until it gets the lock or the wait runs out, then records the descriptor and
 * folder in file-level state, so a process holds at most one folder at a time. Release closes the
 * descriptor, which drops the lock but leaves the file on disk.
 */
#include "platform/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/Log.h"

namespace {
constexpr auto kPollInterval = std::chrono::milliseconds(50);

int lockFd = -1;
std::filesystem::path lockedDir;

// Reads the id the holder wrote, so "4321\n" becomes "process 4321"; empty or non-numeric content
// gives the general wording.
std::string Holder(int fd) {
    char text[32] = {};
    const ssize_t n = pread(fd, text, sizeof text - 1, 0);
    std::string pid(text, n > 0 ? static_cast<size_t>(n) : 0);
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) return "another process";
    return "process " + pid;
}
}  // namespace

bool DataFolderLock::Acquire(const std::filesystem::path& dir, std::chrono::milliseconds wait, std::string& error) {
    if (lockFd >= 0 && lockedDir == dir) return true;
    // Any other folder's lock is given up before the new one is tried, so a failed Acquire leaves
    // nothing held.
    Release();
    const std::filesystem::path path = dir / kFileName;
    // The file is not truncated on opening, since it may still name the current holder. O_CLOEXEC
    // keeps programs started later from inheriting the descriptor and with it the lock.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A folder we cannot create the file in cannot take writes from a second instance either;
    // the store reports what it cannot save.
    if (fd < 0) {
        LogError("data directory: cannot create " + path.string() + " (" + std::strerror(errno) +
                 "); running without the folder lock");
        return true;
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        // The deadline is checked after an attempt, so a wait of 0 still tries once. A wait of 120
        // ms tries at about 0, 50, 100 and 150 ms, then gives up.
        if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
            error = errno == EWOULDBLOCK ? "the data folder " + dir.string() + " is in use by " + Holder(fd) +
                                               " (another game or tool); close it or pass another --data-dir"
                                         : "cannot lock the data folder " + dir.string() + ": " + std::strerror(errno);
            close(fd);
            return false;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    const std::string pid = std::to_string(getpid()) + "\n";
    // Only a name for the message of the next process; the lock works without it.
    [[maybe_unused]] const bool named =
        ftruncate(fd, 0) == 0 && pwrite(fd, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size());
    lockFd = fd;
    lockedDir = dir;
    return true;
}

void DataFolderLock::Release() {
    if (lockFd < 0) return;
    close(lockFd);
    lockFd = -1;
    lockedDir.clear();
}

// Empty when no lock is held, including after Acquire returned true without one; the reference
// follows later Acquire and Release calls.
const std::filesystem::path& DataFolderLock::Held() { return lockedDir; }
