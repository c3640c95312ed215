// zelvo-maker: the maker's development server. Serves a maker folder:
//   POST /config  (form field "appid")  -> config/<appid>.txt, or config/default.txt
//   GET  /<path>                        -> the file under the folder
// Fault modes for tests, per path (--fault /config=status:503) or for every path (--fault-all):
//   status:CODE   answer with that status
//   delay:MS      wait before answering
//   truncate      announce the whole body, send half of it, close
//   oversize      a 9 MiB body, over every cap of the game
//   close         headers, then the connection closes without a body
// Binds 127.0.0.1 unless --bind says otherwise; --port 0 picks a free port. The first line on
// standard output is "listening on http://HOST:PORT".
#include <httplib.h>
#include <signal.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

// 9 times 1,048,576, or 9,437,184 bytes.
constexpr std::size_t kOversize = 9u << 20;

struct Fault {
    enum class Kind { Status, Delay, Truncate, Oversize, Close } kind = Kind::Status;
    // The status code for Status, milliseconds for Delay, and 0 for the other kinds.
    int value = 0;
};

// Splits at the first colon: "status:503" gives the name status and the argument 503. A number
// that is missing or out of range falls through the remaining tests to the empty result, as an
// unknown name does.
std::optional<Fault> ParseFault(const std::string& text) {
    const std::size_t colon = text.find(':');
    const std::string name = text.substr(0, colon);
    const std::string arg = colon == std::string::npos ? "" : text.substr(colon + 1);
    auto number = [&](int low, int high) -> std::optional<int> {
        // Digits only and at most six of them, so signs are refused and stoi cannot overflow:
        // 999999 still fits an int.
        if (arg.empty() || !std::all_of(arg.begin(), arg.end(), ::isdigit) || arg.size() > 6) return std::nullopt;
        const int v = std::stoi(arg);
        if (v < low || v > high) return std::nullopt;
        return v;
    };
    if (name == "status")
        if (auto v = number(100, 599)) return Fault{Fault::Kind::Status, *v};
    if (name == "delay")
        if (auto v = number(0, 120000)) return Fault{Fault::Kind::Delay, *v};
    if (arg.empty() && name == "truncate") return Fault{Fault::Kind::Truncate, 0};
    if (arg.empty() && name == "oversize") return Fault{Fault::Kind::Oversize, 0};
    if (arg.empty() && name == "close") return Fault{Fault::Kind::Close, 0};
    return std::nullopt;
}

// Matches the extension exactly, so ".PNG" or a file without an extension goes out as plain text.
std::string ContentType(const fs::path& p) {
    const std::string ext = p.extension().string();
    if (ext == ".png") return "image/png";
    if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
    if (ext == ".xml") return "application/xml";
    if (ext == ".json") return "application/json";
    return "text/plain";
}

// An empty result means the file could not be opened; an empty file gives an empty string, which
// counts as found.
std::optional<std::string> ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// App ids are store package names; anything else cannot name a file of ours.
bool SafeAppId(const std::string& id) {
    // No slash gets through and the first character cannot be a dot, so the id plus ".txt" is one
    // name directly inside the config folder: "com.demo.game" passes, "../x" does not. Taking
    // unsigned char keeps isalnum defined for bytes above 127.
    return !id.empty() && id.size() <= 200 && id.front() != '.' &&
           std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '_' || c == '-'; });
}

// A request path inside the folder, or nothing: no "..", no hidden files, no links out.
std::optional<fs::path> Resolve(const fs::path& root, const std::string& path) {
    fs::path rel;
    std::stringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '/')) {
        // Skipping empty pieces drops the leading slash as well, so "/a//b.png" becomes a/b.png.
        // Joining an absolute path to the root would replace the root.
        if (part.empty()) continue;
        if (part[0] == '.') return std::nullopt;
        rel /= part;
    }
    if (rel.empty()) return std::nullopt;
    std::error_code ec;
    // Follows symbolic links, so the comparison below sees where the file really lies.
    const fs::path full = fs::weakly_canonical(root / rel, ec);
    if (ec || !fs::is_regular_file(full, ec)) return std::nullopt;
    // Compares whole path components and needs a canonical root. With the root /srv/maker, a file
    // in /srv/maker2 differs at the second name, where a plain text prefix would match.
    const auto mismatch = std::mismatch(root.begin(), root.end(), full.begin(), full.end());
    if (mismatch.first != root.end()) return std::nullopt;
    return full;
}

// Holds the folder and the faults and shapes each answer. The fields are filled before the server
// listens and only read afterwards, so the request threads share them without a lock.
class Maker {
public:
    fs::path root;
    std::map<std::string, Fault> faults;
    std::optional<Fault> faultAll;

    // Called once a body has been found, so a 404 never carries a fault. A delay waits and then
    // answers as usual; the other kinds replace the answer altogether.
    void Answer(const httplib::Request& req, httplib::Response& res, std::string body, const std::string& type) {
        const std::optional<Fault> fault = FaultFor(req.path);
        if (fault && fault->kind == Fault::Kind::Delay) {
            std::this_thread::sleep_for(std::chrono::milliseconds(fault->value));
        } else if (fault) {
            return Break(*fault, res, std::move(body), type);
        }
        res.set_content(std::move(body), type);
    }

private:
    // A rule for the exact path wins over the general one, so --fault-all close with --fault
    // /config=delay:0 leaves /config answering normally.
    std::optional<Fault> FaultFor(const std::string& path) const {
        if (const auto it = faults.find(path); it != faults.end()) return it->second;
        return faultAll;
    }

    static void Break(const Fault& fault, httplib::Response& res, std::string body, const std::string& type) {
        switch (fault.kind) {
            case Fault::Kind::Status:
                res.status = fault.value;
                res.set_content("fault: status " + std::to_string(fault.value) + "\n", "text/plain");
                return;
            case Fault::Kind::Truncate: {
                // Half of a body shorter than two bytes would be nothing, so a fixed text of 16
                // bytes stands in and 8 of them are sent.
                if (body.size() < 2) body = "truncated answer";
                // Taken before the lambda's capture moves the body away, since the order in which
                // arguments are evaluated is not fixed.
                const std::size_t full = body.size();
                res.set_content_provider(full, type, [body = std::move(body)](std::size_t offset, std::size_t,
                                                                               httplib::DataSink& sink) {
                    // Returning false aborts the transfer: the client was promised the full length
                    // and gets half of it.
                    if (offset > 0) return false;
                    sink.write(body.data(), body.size() / 2);
                    return false;
                });
                return;
            }
            case Fault::Kind::Oversize:
                res.set_content_provider(kOversize, type, [](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                    static const std::string chunk(64 * 1024, 'x');
                    // Sends the least of what is asked for, one 64 KiB chunk and what remains, so
                    // the total ends exactly at the announced size without a 9 MiB buffer.
                    const std::size_t n = std::min({length, chunk.size(), kOversize - offset});
                    sink.write(chunk.data(), n);
                    return true;
                });
                return;
            case Fault::Kind::Close:
                // Promises 1024 bytes and aborts before the first one.
                res.set_content_provider(1024, type, [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
                return;
            case Fault::Kind::Delay:
                return;
        }
    }
};

}  // namespace

// Exits with 2 for bad arguments, 1 when it cannot listen and 0 after a stop.
int main(int argc, char** argv) {
    CLI::App app{"zelvo-maker: the maker's development server"};
    std::string folder = "assets/maker";
    std::string bind = "127.0.0.1";
    int port = 8080;
    std::vector<std::string> faultArgs;
    std::string faultAllArg;
    app.add_option("--root", folder, "maker folder to serve")->check(CLI::ExistingDirectory);
    app.add_option("--bind", bind, "address to listen on");
    app.add_option("--port", port, "port, 0 for a free one")->check(CLI::Range(0, 65535));
    app.add_option("--fault", faultArgs, "PATH=MODE: a fault for one path");
    app.add_option("--fault-all", faultAllArg, "MODE: a fault for every path");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // Help is itself a kind of parse error in CLI11, so it has to be caught ahead of the
        // general handler.
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "zelvo-maker: " << e.what() << "\n";
        return 2;
    }

    Maker maker;
    // Resolve compares against this path component by component, so it must be absolute and free
    // of links.
    maker.root = fs::canonical(folder);
    for (const std::string& arg : faultArgs) {
        const std::size_t eq = arg.find('=');
        const auto fault = eq == std::string::npos ? std::nullopt : ParseFault(arg.substr(eq + 1));
        // The fault is tested first; an argument without "=" never gets as far as the look at its
        // first character.
        if (!fault || arg[0] != '/') {
            std::cerr << "zelvo-maker: --fault: expected /PATH=MODE, got \"" << arg << "\"\n";
            return 2;
        }
        // If a path is given twice, the last one wins.
        maker.faults[arg.substr(0, eq)] = *fault;
    }
    if (!faultAllArg.empty()) {
        maker.faultAll = ParseFault(faultAllArg);
        if (!maker.faultAll) {
            std::cerr << "zelvo-maker: --fault-all: unknown mode \"" << faultAllArg << "\"\n";
            return 2;
        }
    }

    httplib::Server server;
    server.Post("/config", [&](const httplib::Request& req, httplib::Response& res) {
        const std::string id = req.has_param("appid") ? req.get_param_value("appid") : "";
        std::optional<std::string> text;
        // A missing id, a refused id and an id without a file of its own all end at the default
        // text.
        if (SafeAppId(id)) text = ReadFile(maker.root / "config" / (id + ".txt"));
        if (!text) text = ReadFile(maker.root / "config" / "default.txt");
        if (!text) {
            res.status = 404;
            res.set_content("no configuration text in this maker folder\n", "text/plain");
            return;
        }
        maker.Answer(req, res, std::move(*text), "text/plain");
    });
    server.Get(".*", [&](const httplib::Request& req, httplib::Response& res) {
        const auto file = Resolve(maker.root, req.path);
        const auto body = file ? ReadFile(*file) : std::nullopt;
        if (!body) {
            res.status = 404;
            res.set_content("not found\n", "text/plain");
            return;
        }
        maker.Answer(req, res, std::move(*body), ContentType(*file));
    });

    // The port the system picked replaces 0, so the line printed below names the real one.
    if (port == 0) port = server.bind_to_any_port(bind);
    else if (!server.bind_to_port(bind, port)) port = -1;
    if (port <= 0) {
        std::cerr << "zelvo-maker: cannot listen on " << bind << "\n";
        return 1;
    }
    // The socket is bound by now, and endl flushes, so a program reading this through a pipe gets
    // the port without delay.
    std::cout << "listening on http://" << bind << ":" << port << std::endl;

    // Stop cleanly on SIGINT / SIGTERM: a waiting thread, not work inside a signal handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Blocked before any thread starts: new threads inherit the mask, so the signal stays pending
    // until sigwait takes it and does not kill the process.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::thread stopper([&] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        server.stop();
    });
    // Detached because it may still sit in sigwait if listening ends by itself; joining it would
    // then hang.
    stopper.detach();
    // Blocks until the stopper thread calls stop.
    server.listen_after_bind();
    return 0;
}
