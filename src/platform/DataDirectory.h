#pragma once
#include <filesystem>
#include <optional>
#include <string_view>

// Where the player's data lives: the --data-dir override, else $XDG_DATA_HOME/zelvo,
// else ~/.local/share/zelvo.
class DataDirectory {
public:
    static constexpr std::string_view kPrefsFileName = "prefs.sqlite";

    // Empty when neither an override nor a home directory is known.
    static std::filesystem::path Resolve(std::string_view overrideDir = {});
    // Resolves and creates the directory; nullopt (reported in the log) when that fails.
    static std::optional<std::filesystem::path> Prepare(std::string_view overrideDir = {});
    static std::filesystem::path PrefsFile(const std::filesystem::path& dir);
};
