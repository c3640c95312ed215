/*
 * Checks crash reporting by killing a real child process and reading the report it leaves in a
 * temporary folder. The parent waits on a pipe until the child has reporting on and its log lines
 * written, then sends the signal, reaps the child and inspects the file. A later Enable on the
 * same folder must mention the report once. The last test covers a folder that cannot be created.
 */
#include "platform/CrashReporter.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "TempDir.h"
#include "platform/Log.h"

namespace {

std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A child process turns reporting on, logs, says it is ready and waits to be killed.
pid_t StartChild(const std::filesystem::path& folder) {
    // The byte sent through this pipe keeps the parent from killing the child before its setup is
    // done.
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        LogSink::echoToStderr = false;
        CrashReporter::Enable(folder);
        for (int i = 0; i < CrashReporter::kLinesKept + 10; ++i) Log("frame " + std::to_string(i));
        Log("driving at 42 km/h");
        (void)!write(ready[1], "r", 1);
        // The child must never leave this branch, or it would carry on running the parent's tests.
        for (;;) pause();
    }
    // With the parent's write end closed, a child that dies early makes the read return at end of
    // file instead of blocking for good.
    close(ready[1]);
    char c = 0;
    (void)!read(ready[0], &c, 1);
    close(ready[0]);
    return pid;
}

TEST(CrashReporterTest, AKilledProcessLeavesAReportThatTheNextStartMentionsOnce) {
    struct Case {
        int sig;
        const char* line;
    } cases[] = {{SIGSEGV, "signal 11 SIGSEGV (segmentation fault)"}, {SIGABRT, "signal 6 SIGABRT (abort)"}};
    for (const Case& c : cases) {
        TempDir dir;
        const pid_t child = StartChild(dir.path);
        // This must stop the test on -1, because kill(-1, sig) signals every process the user may
        // signal.
        ASSERT_GT(child, 0);
        ASSERT_EQ(kill(child, c.sig), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status)) << "the signal still ends the process";
        if (WIFSIGNALED(status)) {
            EXPECT_EQ(WTERMSIG(status), c.sig);
        }

        // Read before Enable below, which marks the report as mentioned.
        const auto reports = CrashReporter::NewReports(dir.path);
        ASSERT_EQ(reports.size(), 1u) << c.line;
        const std::string report = Slurp(reports[0]);
        EXPECT_NE(report.find(c.line), std::string::npos) << report;
        const size_t trace = report.find("backtrace:\n");
        ASSERT_NE(trace, std::string::npos);
        EXPECT_NE(report.find("[0x", trace), std::string::npos) << "frames with their addresses";
        EXPECT_NE(report.find("driving at 42 km/h\n"), std::string::npos) << "the last log lines";
        // The child logs kLinesKept + 11 lines, so frames 0 to 10 drop out and frame 10 is the
        // newest one lost. The newline keeps "frame 100" from matching.
        EXPECT_EQ(report.find("frame 10\n"), std::string::npos) << "only the last lines are kept";

        LogSink::echoToStderr = false;
        LogSink::Clear();
        CrashReporter::Enable(dir.path);
        EXPECT_TRUE(LogSink::Contains("An earlier run crashed; its crash report is " + reports[0].string()));
        CrashReporter::Disable();
        EXPECT_TRUE(CrashReporter::NewReports(dir.path).empty()) << "mentioned once";
    }
}

TEST(CrashReporterTest, AFolderThatCannotBeMadeSaysSoAndLeavesTheSignalsAlone) {
    TempDir dir;
    std::ofstream(dir / "crashes") << "a file where the folder would go";
    struct sigaction before {};
    // A null new action only reads the current handler, so the two readings can be compared.
    sigaction(SIGSEGV, nullptr, &before);
    LogSink::echoToStderr = false;
    LogSink::Clear();
    CrashReporter::Enable(dir.path);
    EXPECT_FALSE(CrashReporter::Enabled());
    EXPECT_TRUE(LogSink::Contains("crash reports: cannot use " + (dir / "crashes").string() +
                                  "; crashes will not be reported"));
    struct sigaction after {};
    sigaction(SIGSEGV, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
