/*
 * Makes saving fail in three ways and checks the exit codes and messages of the real executable.
 * PermissionTest takes rights away from the folder or file, FullDiskTest fills a small filesystem,
 * and FolderLockTest holds the folder's lock in the test process itself. Code 1 stands for values
 * that could not be saved and code 2 for a folder in use. Each test also checks that what was on
 * disk before is still there, or that nothing was created.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "../platform/TempDir.h"
#include "platform/DataFolderLock.h"
#include "ZelvoProcess.h"

// What the player and QA meet when the data folder refuses writes or is taken, through the
// real executable on real files.
namespace {
namespace fs = std::filesystem;

std::string Quote(const fs::path& p) { return std::string("'").append(p.string()).append("'"); }

// Kept apart from running the command, so that a prefix for another user or a larger shell script
// can be put around it.
std::string ZelvoCommand(const std::string& args) { return std::string(ZELVO_BINARY) + " " + args; }

bool Has(const Result& r, const std::string& text) { return r.out.find(text) != std::string::npos; }

// File permissions do not stop root: as root the game runs as "nobody" on a folder given to it.
class PermissionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An ordinary user is already stopped by file permissions; the prefix stays empty and Run
        // starts the game as that user.
        if (geteuid() != 0) return;
        if (Sh("command -v setpriv").code != 0) GTEST_SKIP() << "running as root without setpriv";
        prefix = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
        if (Sh(prefix + ZelvoCommand("--version")).code != 0) GTEST_SKIP() << "\"nobody\" cannot run the build here";
        // Execute without read lets "nobody" pass through the temporary folder to the data folder
        // inside it, which is all it needs.
        fs::permissions(d.path, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    }
    Result Run(const std::string& args) { return Sh(prefix + ZelvoCommand(args + " --data-dir " + Quote(data))); }
    // Has to be called again after each setup command run without the prefix, because files
    // created by root belong to root. Paths that do not exist yet are skipped.
    void GiveAway() {
        if (prefix.empty()) return;
        for (const fs::path& p : {data, data / "prefs.sqlite", data / "zelvo.lock"})
            if (fs::exists(p) && chown(p.c_str(), 65534, 65534) != 0) FAIL() << "chown " << p;
    }

    TempDir d;
    // Initialised from d, so it must stay declared after it.
    fs::path data = d / "data";
    std::string prefix;
};

TEST_F(PermissionTest, ReadOnlyFileKeepsItsValuesAndEveryWriteFailsOutLoud) {
    // Seeded without the prefix and while the file is still writable; only the calls through Run
    // meet the restriction.
    ASSERT_EQ(Sh(ZelvoCommand("prefs set Money int 6500 --data-dir " + Quote(data))).code, 0);
    GiveAway();
    fs::permissions(data / "prefs.sqlite", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    const Result set = Run("prefs set Money int 0");
    EXPECT_EQ(set.code, 1) << set.out;
    EXPECT_TRUE(Has(set, "prefs set: \"Money\" was not saved")) << set.out;
    EXPECT_EQ(Run("prefs get Money").out, "6500\n") << "get shows what a restart reads";

    // The game plays its 30 frames in spite of the read-only file and reports the loss through its
    // message and exit code.
    const Result run = Run("--headless --frames 30");
    EXPECT_EQ(run.code, 1) << run.out;
    EXPECT_TRUE(Has(run, "zelvo: progress was not saved:")) << run.out;
    EXPECT_TRUE(Has(run, "readonly")) << run.out;
}

TEST_F(PermissionTest, StoreThatCannotBeOpenedRunsOnDefaultsAndFailsAtTheEnd) {
    // Only the folder is made, with no store in it, so the first half tests a store that cannot be
    // created and the second half one that exists but cannot be read.
    fs::create_directories(data);
    GiveAway();
    // A folder the game may not write into, and a file it may not read.
    fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);
    const Result folder = Run("--headless --frames 30");
    EXPECT_EQ(folder.code, 1) << folder.out;
    EXPECT_TRUE(Has(folder, "zelvo: progress was not saved: the save file cannot be opened")) << folder.out;
    EXPECT_TRUE(Has(folder, "cannot use " + (data / "prefs.sqlite").string())) << folder.out;
    EXPECT_EQ(Run("prefs set Money int 1").code, 1);

    // Write access has to come back before the next command can create the store, and it also lets
    // the temporary folder be cleared away at the end.
    fs::permissions(data, fs::perms::owner_all);
    ASSERT_EQ(Sh(ZelvoCommand("prefs set Money int 9 --data-dir " + Quote(data))).code, 0);
    GiveAway();
    fs::permissions(data / "prefs.sqlite", fs::perms::none);
    const Result file = Run("--headless --frames 30");
    EXPECT_EQ(file.code, 1) << file.out;
    EXPECT_TRUE(Has(file, "zelvo: progress was not saved: the save file cannot be opened")) << file.out;
    // Without this an ordinary user could not read the file back to see that the 9 survived.
    fs::permissions(data / "prefs.sqlite", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Sh(ZelvoCommand("prefs get Money --data-dir " + Quote(data))).out, "9\n") << "the file was left alone";
}

// A filesystem of its own in a private mount namespace, filled up; skipped where the test may
// not mount one (the store's tests make the same fault through their hook).
TEST(FullDiskTest, WritesOnAFullDiskFailAndTheValuesOnDiskStay) {
    TempDir d;
    const std::string dir = Quote(d.path);
    // Saves 5 while there is room, fills the 160k filesystem by writing up to 1M of zeros, then
    // tries to save 6 and to run the game. The codes 99 and 98 tell a refused mount from a failed
    // first save. The backslash before $? stops the outer shell from expanding it inside the
    // double quotes, so the inner shell prints the code of its own last command.
    const std::string script = "mount -t tmpfs -o size=160k tmpfs " + dir + " || exit 99; " +
                               ZelvoCommand("prefs set Money int 5 --data-dir " + dir) + " >/dev/null || exit 98; " +
                               "head -c 1M /dev/zero > " + dir + "/fill 2>/dev/null; " +
                               ZelvoCommand("prefs set Money int 6 --data-dir " + dir) + "; echo \"set=\\$?\"; " +
                               ZelvoCommand("--headless --frames 30 --data-dir " + dir) + "; echo \"run=\\$?\"; " +
                               "rm " + dir + "/fill; " + ZelvoCommand("prefs get Money --data-dir " + dir);
    const Result r = Sh("unshare -m sh -c \"" + script + "\"");
    // Also skips when the script ended before its first "set=" line, as when unshare itself is
    // refused.
    if (r.code == 99 || (r.code != 0 && !Has(r, "set="))) GTEST_SKIP() << "no private filesystem here: " << r.out;
    EXPECT_TRUE(Has(r, "prefs set: \"Money\" was not saved")) << r.out;
    EXPECT_TRUE(Has(r, "set=1\n")) << r.out;
    EXPECT_TRUE(Has(r, "zelvo: progress was not saved:")) << r.out;
    EXPECT_TRUE(Has(r, "run=1\n")) << r.out;
    // The leading line break makes sure that the last line is exactly 5 and not a longer number
    // that ends in 5.
    EXPECT_TRUE(r.out.ends_with("\n5\n")) << r.out;
}

class FolderLockTest : public ::testing::Test {
protected:
    // The lock belongs to the whole test process, so it is released even when an ASSERT ends the
    // test early; otherwise the next test would start with it held.
    void TearDown() override { DataFolderLock::Release(); }
    TempDir d;
};

TEST_F(FolderLockTest, ASecondGameNamesTheHolderAndExitsTwo) {
    std::string error;
    // The test process plays the first game, which is why the messages below must name its own
    // process id.
    ASSERT_TRUE(DataFolderLock::Acquire(d.path, std::chrono::milliseconds(0), error)) << error;
    for (const char* args : {"--headless --frames 5", "--headless --autopilot --seconds 1"}) {
        const Result r = Sh(ZelvoCommand(std::string(args) + " --data-dir " + Quote(d.path)));
        EXPECT_EQ(r.code, 2) << args;
        EXPECT_TRUE(Has(r, "is in use by process " + std::to_string(getpid()))) << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    }
    EXPECT_FALSE(fs::exists(d / "prefs.sqlite")) << "the second game touched nothing";
}

TEST_F(FolderLockTest, PrefsCommandsWaitForTheGameAndFailClearlyWhenItStays) {
    std::string error;
    ASSERT_TRUE(DataFolderLock::Acquire(d.path, std::chrono::milliseconds(0), error)) << error;
    // Nobody lets go of the lock during this call, so the command gives up, with code 2 and not
    // the 1 of a failed save.
    const Result held = Sh(ZelvoCommand("prefs set Money int 5 --data-dir " + Quote(d.path)));
    EXPECT_EQ(held.code, 2);
    EXPECT_TRUE(Has(held, "is in use by process " + std::to_string(getpid()))) << held.out;

    // Sh blocks this thread until the command ends, so the lock has to be released from another
    // one. The command can only succeed by waiting out the 500 ms.
    std::thread release([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        DataFolderLock::Release();
    });
    const Result waited = Sh(ZelvoCommand("prefs set Money int 5 --data-dir " + Quote(d.path)));
    // Joined before the checks, because destroying a thread that is still joinable ends the whole
    // process.
    release.join();
    EXPECT_EQ(waited.code, 0) << waited.out;
    EXPECT_EQ(Sh(ZelvoCommand("prefs get Money --data-dir " + Quote(d.path))).out, "5\n");
}

}  // namespace
