#pragma once
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

// The real executable, run as players and QA run it: exit code and everything it printed.
struct Result {
    int code = -1;
    std::string out;
};

inline Result Zelvo(const std::string& args) {
    const std::string command = std::string(ZELVO_BINARY) + " " + args + " 2>&1";
    Result r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) r.out.append(buf.data(), n);
    const int status = pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}
