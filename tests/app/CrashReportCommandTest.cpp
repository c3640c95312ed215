// A real game process killed by a fatal signal leaves a crash report that the next start names.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <fcntl.h>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "../platform/TempDir.h"
#include "platform/CrashReporter.h"
#include "ZelvoProcess.h"

extern char** environ;

namespace {

// Reaps the game on every way out of the test, so a failed check leaves no process behind.
struct Child {
    pid_t pid = 0;
    ~Child() {
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
};

std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(CrashReportCommandTest, AKilledGameLeavesAReportThatTheNextStartMentions) {
    TempDir dir;
    const std::string folder = dir.path.string();
    const std::string log = (dir / "game.log").string();
    // Straight into the game scene, with far more game time than the test needs: the kill is
    // sent once the menu has logged, however fast the build runs.
    std::vector<std::string> args = {ZELVO_BINARY, "--headless", "--dev", "--seconds", "1000000", "--maker",
                                     "http://127.0.0.1:9", "--scene", "ZelvoGame", "--data-dir", folder};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    Child child;
    ASSERT_EQ(posix_spawn(&child.pid, ZELVO_BINARY, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);

    // Crash reports turn on once the app services' start-up check answers, which may come before or
    // after the menu; give the game at most a minute to get to both.
    bool menu = false, reporting = false;
    for (int poll = 0; poll < 1200 && !(menu && reporting); ++poll) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        menu = Slurp(log).find("Menu Page\n") != std::string::npos;
        reporting = std::filesystem::exists(dir / "crashes");
    }
    ASSERT_TRUE(menu) << "the game never showed its menu:\n" << Slurp(log).substr(0, 3000);
    ASSERT_TRUE(reporting) << "the game never turned crash reports on";
    ASSERT_EQ(kill(child.pid, SIGSEGV), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child.pid, &status, 0), child.pid);
    child.pid = 0;
    ASSERT_TRUE(WIFSIGNALED(status)) << "the game ended on its own before the kill";
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);

    const auto reports = CrashReporter::NewReports(dir.path);
    ASSERT_EQ(reports.size(), 1u);
    std::ifstream in(reports[0]);
    std::stringstream report;
    report << in.rdbuf();
    EXPECT_NE(report.str().find("signal 11 SIGSEGV"), std::string::npos) << report.str();
    EXPECT_NE(report.str().find("Menu Page"), std::string::npos) << "the game's own last lines";

    const std::string next = Zelvo("--headless --frames 30 --dev --maker http://127.0.0.1:9 --data-dir '" + folder + "'").out;
    EXPECT_NE(next.find("An earlier run crashed; its crash report is " + reports[0].string()), std::string::npos)
        << next.substr(0, 3000);
    const std::string third = Zelvo("--headless --frames 30 --dev --maker http://127.0.0.1:9 --data-dir '" + folder + "'").out;
    EXPECT_EQ(third.find("An earlier run crashed"), std::string::npos) << "mentioned once";
}

}  // namespace
