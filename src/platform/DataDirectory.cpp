/*
 * Chooses the folder for the player's data and, through Prepare, makes sure it exists. Resolve
 * only computes a path, trying the override, the XDG variable and then the home directory; an
 * empty path means none was found. Prepare turns that, or a folder that cannot be created, into a
 * logged error and nullopt.
 */
#include "platform/DataDirectory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Log.h"

namespace {
constexpr const char* kAppDirName = "zelvo";

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    // getenv returns null for an unset variable; callers see unset and empty alike.
    return value ? value : "";
}

std::filesystem::path HomeDirectory() {
    if (std::string home = Env("HOME"); !home.empty()) return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system states no limit, hence the fallback size.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return {};
    // pw_dir points into buffer, so it must be copied into the returned path before buffer goes
    // away.
    return found->pw_dir;
}
}  // namespace

std::filesystem::path DataDirectory::Resolve(std::string_view overrideDir) {
    // An override is used exactly as given, without the application's folder name appended.
    if (!overrideDir.empty()) return std::filesystem::path(overrideDir);
    // Relative values of XDG_DATA_HOME are invalid and ignored.
    if (std::filesystem::path xdg = Env("XDG_DATA_HOME"); xdg.is_absolute()) return xdg / kAppDirName;
    std::filesystem::path home = HomeDirectory();
    if (home.empty()) return {};
    return home / ".local" / "share" / kAppDirName;
}

std::optional<std::filesystem::path> DataDirectory::Prepare(std::string_view overrideDir) {
    const std::filesystem::path dir = Resolve(overrideDir);
    if (dir.empty()) {
        LogError("data directory: no home directory known; pass --data-dir");
        return std::nullopt;
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir, ec)) {
        LogError("data directory: cannot create " + dir.string() + (ec ? " (" + ec.message() + ")" : ""));
        return std::nullopt;
    }
    return dir;
}

std::filesystem::path DataDirectory::PrefsFile(const std::filesystem::path& dir) { return dir / kPrefsFileName; }
