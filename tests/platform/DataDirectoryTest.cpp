/*
 * Checks where the game's data folder is placed and how it is created. Resolve only picks a path,
 * from an override, XDG_DATA_HOME or HOME in that order, while Prepare also makes the folder or
 * logs an error. Environment changes are scoped, so later tests see the old values.
 */
#include "platform/DataDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "TempDir.h"
#include "platform/Log.h"

namespace {

// Sets or clears an environment variable for one test and puts it back afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name(name) {
        // Copied into a string, because setenv may invalidate the pointer getenv returned.
        if (const char* old = std::getenv(name)) saved = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (saved)
            setenv(name, saved->c_str(), 1);
        else
            unsetenv(name);
    }

private:
    const char* name;
    // Empty means the variable was not set, so the destructor unsets it rather than leaving an
    // empty value.
    std::optional<std::string> saved;
};

TEST(DataDirectory, OverrideThenXdgDataHomeThenHome) {
    TempDir tmp;
    const std::string xdg = (tmp / "xdg").string();
    const std::string home = (tmp / "home").string();
    ScopedEnv homeEnv("HOME", home.c_str());
    {
        ScopedEnv xdgEnv("XDG_DATA_HOME", xdg.c_str());
        // An override is used as given, with no "zelvo" added.
        EXPECT_EQ(DataDirectory::Resolve("/srv/qa"), "/srv/qa");
        EXPECT_EQ(DataDirectory::Resolve(), tmp / "xdg" / "zelvo");
    }
    {
        ScopedEnv xdgEnv("XDG_DATA_HOME", nullptr);
        EXPECT_EQ(DataDirectory::Resolve(), tmp / "home" / ".local" / "share" / "zelvo");
    }
    {
        // The XDG rules require an absolute path, so a relative one counts as unset.
        ScopedEnv xdgEnv("XDG_DATA_HOME", "relative/dir");
        EXPECT_EQ(DataDirectory::Resolve(), tmp / "home" / ".local" / "share" / "zelvo");
    }
}

TEST(DataDirectory, PrepareCreatesTheWholePath) {
    TempDir tmp;
    const auto dir = DataDirectory::Prepare((tmp / "a" / "b" / "data").string());
    ASSERT_TRUE(dir);
    EXPECT_TRUE(std::filesystem::is_directory(*dir));
    EXPECT_EQ(DataDirectory::PrefsFile(*dir), tmp / "a" / "b" / "data" / "prefs.sqlite");
    // Preparing a folder that already exists succeeds too.
    EXPECT_TRUE(DataDirectory::Prepare(dir->string()));
}

TEST(DataDirectory, PrepareReportsAPathThatIsAFile) {
    TempDir tmp;
    std::ofstream(tmp / "taken") << "x";
    LogSink::echoToStderr = false;
    LogSink::Clear();
    EXPECT_FALSE(DataDirectory::Prepare((tmp / "taken").string()));
    ASSERT_EQ(LogSink::Lines().size(), 1u);
    EXPECT_EQ(LogSink::Lines()[0].level, LogLevel::Error);
    LogSink::echoToStderr = true;
}

}  // namespace
