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

TEST(CrashReportCommandTest, AKilledGameLeavesAReportThatTheNextStartMentions) {
    TempDir dir;
    const std::string folder = dir.path.string();
    // Straight into the game scene, so its menu has logged before the kill.
    std::vector<std::string> args = {ZELVO_BINARY, "--headless", "--seconds", "120", "--maker", "http://127.0.0.1:9",
                                     "--scene", "ZelvoGame", "--data-dir", folder};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, ZELVO_BINARY, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);

    // Crash reporting is on once its folder exists; give the game at most a minute to get there.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!std::filesystem::exists(dir / "crashes") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(std::filesystem::exists(dir / "crashes")) << "the game never turned crash reports on";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_EQ(kill(pid, SIGSEGV), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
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
