/*
 * Replaces the process with a named program from the folder of the running binary.
 */
#include "app/WindowLauncher.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include <unistd.h>

int StartWindowProgram(const char* program, char** argv, std::ostream& err) {
    std::error_code ec;
    // Next to the running binary, wherever it was started from.
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    // A bare argv[0] has no folder part, so the path is then relative to the current directory.
    if (ec) self = argv[0];
    const std::string path = (self.parent_path() / program).string();
    // execv discards unwritten stream buffers, so pending output goes out first.
    std::cout.flush();
    execv(path.c_str(), argv);
    err << "zelvo: cannot start the window program " << path << ": " << std::strerror(errno) << "\n";
    return 1;
}
