#pragma once
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

// A shell command run as players and QA run it: exit code and everything it printed.
struct Result {
    int code = -1;
    std::string out;
};

inline Result Sh(const std::string& command) {
    Result r;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) r.out.append(buf.data(), n);
    const int status = pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The real executable; `env` is a prefix of variable assignments for it.
inline Result Zelvo(const std::string& env, const std::string& args) {
    return Sh(env + " " + std::string(ZELVO_BINARY) + " " + args);
}

inline Result Zelvo(const std::string& args) { return Zelvo("", args); }
