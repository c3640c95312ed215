#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "../app/ZelvoProcess.h"

namespace fs = std::filesystem;

namespace {
fs::path FreshDir(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}
}  // namespace

// zelvo hands a windowed run to the window program beside it; what the player asked for still happens.
TEST(WindowProgram, WindowedRunGoesToTheWindowProgram) {
    const fs::path dir = FreshDir("zelvo-window-program");
    const fs::path shot = dir / "shot.png";
    const Result r = Zelvo("--autopilot --seconds 1 --screenshot " + shot.string() + " --data-dir " + (dir / "data").string());
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("screenshot written: " + shot.string()), std::string::npos) << r.out;
    std::ifstream png(shot, std::ios::binary);
    char magic[4] = {};
    png.read(magic, 4);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    fs::remove_all(dir);
}

// Without the window program next to it, a windowed run says so and fails; headless runs go on.
TEST(WindowProgram, MissingWindowProgramIsOneClearLine) {
    const fs::path dir = FreshDir("zelvo-window-missing");
    fs::copy_file(ZELVO_BINARY, dir / "zelvo");
    const std::string zelvo = (dir / "zelvo").string();
    const Result windowed = Sh(zelvo + " --data-dir " + (dir / "a").string());
    EXPECT_EQ(windowed.code, 1);
    EXPECT_EQ(windowed.out, "zelvo: cannot start the window program " + (dir / "zelvo-window").string() +
                                ": No such file or directory\n");
    const Result headless = Sh(zelvo + " --headless --frames 2 --data-dir " + (dir / "b").string());
    EXPECT_EQ(headless.code, 0) << headless.out;
    fs::remove_all(dir);
}
