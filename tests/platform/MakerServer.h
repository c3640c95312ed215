#pragma once
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

// A real zelvo-maker on 127.0.0.1 and a free port, for the lifetime of the object.
//   MakerServer maker(folder, {"--fault", "/config=status:503"});
//   ASSERT_TRUE(maker.running());
//   Http::PostForm(maker.url() + "/config", {{"appid", "x"}});
class MakerServer {
public:
    explicit MakerServer(const std::string& folder, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {ZELVO_MAKER_BINARY, "--root", folder, "--port", "0"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (rc != 0) pid_ = 0;
        else ReadAddress(out[0]);
        close(out[0]);
    }
    ~MakerServer() {
        if (pid_ <= 0) return;
        // Its keep-alive connections would hold a graceful stop for seconds.
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    MakerServer(const MakerServer&) = delete;
    MakerServer& operator=(const MakerServer&) = delete;

    bool running() const { return pid_ > 0 && !url_.empty(); }
    const std::string& url() const { return url_; }

private:
    // The first line names the address; 5 s is plenty for a local start.
    void ReadAddress(int fd) {
        std::string line;
        char c = 0;
        pollfd p{fd, POLLIN, 0};
        while (line.size() < 200 && poll(&p, 1, 5000) > 0 && read(fd, &c, 1) == 1 && c != '\n') line += c;
        const std::string prefix = "listening on ";
        if (line.rfind(prefix, 0) == 0) url_ = line.substr(prefix.size());
    }
    pid_t pid_ = 0;
    std::string url_;
};
