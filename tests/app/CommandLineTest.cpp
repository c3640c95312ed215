/*
 * Runs the program through the shell and checks its exit codes, its printed text and the files it
 * leaves. State passes between commands only through the data directory, so a test that reads back
 * a value gives the same folder to both commands. The sessions played by the bot are compared as
 * text, between two runs with one seed and between a recording and its replay. The last tests
 * cover output that cannot be written and input that does not end.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/wait.h>

#include "../platform/TempDir.h"
#include "ZelvoProcess.h"

// The real executable, as players and QA run it.
namespace {
// A file that cannot be opened gives an empty string, which then fails the comparison with the
// replay's output.
std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The single quotes keep the shell from splitting or expanding the path. The path itself must not
// contain a single quote.
std::string Quote(const std::filesystem::path& p) { return std::string("'").append(p.string()).append("'"); }
}  // namespace

TEST(CommandLineTest, FirstLaunchWritesTheDefaultsAtTheGivenClock) {
    TempDir d;
    ASSERT_EQ(Zelvo("--headless --frames 1 --data-dir " + Quote(d.path) + " --now '12/31/2020 22:30:15'").code, 0);
    // The stored dates follow from --now: five hours after 12/31/2020 22:30:15 is 01/01/2021
    // 03:30:15, and three days after it is 01/03/2021 22:30:15. Both cross into the new year.
    EXPECT_EQ(Zelvo("prefs get LimitedOffer2 --data-dir " + Quote(d.path)).out, "01/01/2021 03:30:15\n");
    EXPECT_EQ(Zelvo("prefs get Bonus4NextTime --data-dir " + Quote(d.path)).out, "01/03/2021 22:30:15\n");
}

TEST(CommandLineTest, AFirstLaunchAtTheEndOfTimeStoresDatesItCanReadBack) {
    TempDir d;
    // Five hours or three days from here would fall in the year 10000, which does not fit the
    // four-digit year. Both dates are expected to stop at the last second of 9999.
    ASSERT_EQ(Zelvo("--headless --frames 1 --data-dir " + Quote(d.path) + " --now '12/31/9999 22:30:15'").code, 0);
    EXPECT_EQ(Zelvo("prefs get LimitedOffer2 --data-dir " + Quote(d.path)).out, "12/31/9999 23:59:59\n");
    EXPECT_EQ(Zelvo("prefs get Bonus4NextTime --data-dir " + Quote(d.path)).out, "12/31/9999 23:59:59\n");
}

TEST(CommandLineTest, BadFlagsAndValuesFailWithOneLineAndCodeTwo) {
    // Among these are numbers just past a limit, such as the seed 18446744073709551616, which is
    // one more than 64 bits can hold, flags that do not go together, such as --frames with
    // --seconds, and empty values. The shell passes '' on as an empty argument, so the flag is
    // there but has nothing in it.
    for (const char* args : {"--bogus", "--headless --frames abc", "--headless --frames -3", "--window 12",
                             "--headless --now 2020-12-31", "prefs set Money int lots", "prefs set Money long 3",
                             "--headless --frames 2 --seconds 3", "--replay /nonexistent/file",
                             "--headless --seconds nan", "--headless --seconds 1e30", "--headless --seconds inf",
                             "--headless --seconds -0.5", "--headless --frames 0", "--headless --runs 0",
                             "--screenshot x.png --after nan", "--screenshot x.png --after -inf",
                             "--headless --seed -1", "--headless --seed 18446744073709551616", "--headless --seed 1e3",
                             "--headless --data-dir ''", "--headless --record ''", "--headless --report ''",
                             "--headless --now ''", "--window ''", "--headless --scene ''", "--screenshot ''",
                             "prefs get Money --data-dir ''", "prefs --data-dir '' dump",
                             "--headless --frames 1 --scene NoSuchScene --data-dir /tmp", "--headless --maker ''",
                             "notifications --data-dir ''", "--headless --replay /dev/null --seed 3",
                             "--headless --replay /dev/null --data-dir /tmp"}) {
        const Result r = Zelvo(args);
        EXPECT_EQ(r.code, 2) << args << "\n" << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << args << "\n" << r.out;
    }
}

TEST(CommandLineTest, SceneCheckPassesOnTheShippedAssets) {
    const Result r = Zelvo("scene check");
    EXPECT_EQ(r.code, 0) << r.out;
}

class AutopilotRunTest : public ::testing::Test {
protected:
    // Text that is not JSON gives a discarded value instead of an exception, so the caller has to
    // check is_discarded before reading fields.
    static nlohmann::json Report(const std::string& text) { return nlohmann::json::parse(text, nullptr, false); }
};

TEST_F(AutopilotRunTest, SameSeedAndDataGiveTheSameReportAndTheStoreAgrees) {
    // Two empty folders are needed: a second session in the first folder would start from the
    // coins and high score the first one saved.
    TempDir a, b;
    const std::string args = "--headless --autopilot --runs 2 --seconds 25 --seed 7 --data-dir ";
    const Result first = Zelvo(args + Quote(a.path));
    const Result second = Zelvo(args + Quote(b.path));
    ASSERT_EQ(first.code, 0) << first.out;
    EXPECT_EQ(first.out, second.out);
    const auto report = Report(first.out);
    ASSERT_FALSE(report.is_discarded()) << first.out;
    ASSERT_EQ(report["runs"].size(), 2u);
    int best = 0;
    for (const auto& run : report["runs"]) {
        // A run pays two coins for each point, so a score of 30 must credit 60.
        EXPECT_EQ(run["coinsCredited"].get<int>(), 2 * run["score"].get<int>());
        best = std::max(best, run["score"].get<int>());
    }
    EXPECT_EQ(report["bestScore"].get<int>(), best);
    // The folder was empty at the start, so the stored high score can only come from these runs.
    // The newline is part of what prefs get prints.
    EXPECT_EQ(Zelvo("prefs get ZelvoGameHighScore --data-dir " + Quote(a.path)).out, std::to_string(best) + "\n");
    EXPECT_EQ(Zelvo("prefs get Money --data-dir " + Quote(a.path)).out,
              std::to_string(report["finalCoins"].get<int>()) + "\n");
}

TEST_F(AutopilotRunTest, AReplayReproducesTheReportByteForByte) {
    TempDir d;
    const auto recording = d / "run.rec";
    const auto report = d / "report.json";
    // The report goes to a file here, while the replay below prints its own to standard output, so
    // the two can be compared as text.
    const Result recorded = Zelvo("--headless --autopilot --runs 1 --seconds 20 --seed 5 --data-dir " + Quote(d / "data") +
                                " --record " + Quote(recording) + " --report " + Quote(report));
    ASSERT_EQ(recorded.code, 0) << recorded.out;
    // The replay gets nothing but the recording, so the seed, the length and the starting prefs
    // must all come from that file.
    const Result replayed = Zelvo("--headless --replay " + Quote(recording));
    ASSERT_EQ(replayed.code, 0) << replayed.out;
    EXPECT_EQ(replayed.out, Slurp(report));
}

TEST(CommandLineTest, TheLargestSeedIsKeptAsGiven) {
    TempDir d;
    // This is 2 to the power of 64 minus 1. It fits neither a signed 64-bit integer nor a double
    // exactly, so a detour through either would change the digits.
    const Result r = Zelvo("--headless --autopilot --seconds 1 --runs 1 --seed 18446744073709551615 --data-dir " +
                           Quote(d.path));
    ASSERT_EQ(r.code, 0) << r.out;
    // Searching the raw text checks the digits as printed, without a JSON parser's number handling
    // in between.
    EXPECT_NE(r.out.find("\"seed\": 18446744073709551615"), std::string::npos) << r.out;
}

// Output that did not reach its file or pipe is a failure the caller must hear of.
TEST(CommandLineTest, OutputThatCannotBeWrittenFailsAndSaysSo) {
    TempDir d;
    // No redirection is included, because each case adds its own and their order matters: 2>&1
    // >/dev/full sends errors to the pipe read below and only normal output to the full device.
    const std::string run = std::string(ZELVO_BINARY) + " --headless --autopilot --runs 1 --seconds 2 --seed 3 --data-dir " +
                            Quote(d / "data");
    // Writes to /dev/full fail as on a full disk. In the closed pipe case, true exits without
    // reading, descriptor 3 carries the error text around it, and PIPESTATUS[0] returns the
    // program's code instead of that of true. PIPESTATUS belongs to bash, hence the explicit bash
    // -c.
    const struct {
        const char* name;
        std::string command;
        const char* said;
    } cases[] = {
        {"report", run + " --report /dev/full 2>&1", "cannot write the report /dev/full"},
        {"recording", run + " --record /dev/full 2>&1 >/dev/null", "cannot write the recording /dev/full"},
        {"stdout", run + " 2>&1 >/dev/full", "cannot write to standard output"},
        {"closed pipe", "bash -c \"" + run + " 2>&3 | true; exit \\${PIPESTATUS[0]}\" 3>&1", "cannot write to standard output"},
        {"prefs dump", std::string(ZELVO_BINARY) + " prefs dump --data-dir " + Quote(d / "data") + " 2>&1 >/dev/full",
         "cannot write to standard output"},
    };
    for (const auto& c : cases) {
        FILE* pipe = popen(c.command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string said;
        std::array<char, 4096> buf{};
        size_t n;
        while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) said.append(buf.data(), n);
        // The pipe is read to its end before this call, so the program is not cut off while it
        // still has something to say.
        const int status = pclose(pipe);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << c.name;
        // A nonzero code could have other causes, so the message must also name the output that
        // failed.
        EXPECT_NE(said.find(c.said), std::string::npos) << c.name << ": " << said;
    }
}

TEST(CommandLineTest, ConfigCheckStopsAtTheSizeTheGameAccepts) {
    // /dev/zero has no end, so the command can only finish if it stops reading at a limit. The
    // message must give that limit, 1048576 bytes, which is 1024 times 1024.
    const Result r = Zelvo("config check /dev/zero");
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    EXPECT_NE(r.out.find("1048576"), std::string::npos) << r.out;
}
