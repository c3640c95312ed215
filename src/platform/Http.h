#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Routine.h"

// HTTP for the game: libcurl's multi interface, polled once per frame by the engine, so there
// are no threads of our own and every completion arrives on the main thread.
//
//   auto request = Http::PostForm(JAds::xmlUrlAndroid, {{"appid", JAds::appId}}, Http::kConfigCap);
//   co_await WaitFor(request);                        // inside a component's Routine
//   if (request->result.ok) Use(request->result.body);
//   else LogWarning(request->result.error);           // failures are logged by Http already
//
//   auto picture = Http::Get(JAds::imagePathUrl + "game.png", Http::kImageCap);  // bytes in body
//
// Only http and https, at most 5 redirects, TLS verified, connect within 5 s, done within 10 s.
// An error status (400 and above), a transfer error and an answer over its cap are failures.
//
// Determinism: with Http::simulatedTime (headless runs) a request completes on the first frame
// at least kSimulatedLatency seconds of simulated time after it started, waiting for the transfer
// there if it is slower. Http::recording keeps every answer; Http::StartReplay answers from such a
// list in request order, without any network.
struct HttpResult {
    bool ok = false;
    long status = 0;    // 0 when no answer arrived
    std::string body;   // the text or the bytes of the answer; empty on failure
    std::string error;  // why it failed, "" when ok
};

struct HttpRequest {
    std::string method;  // "GET" or "POST"
    std::string url;
    bool done = false;  // set on the main thread once `result` is final
    HttpResult result;
};
using HttpHandle = std::shared_ptr<HttpRequest>;

struct HttpAnswer {
    std::string method;
    std::string url;
    HttpResult result;
};

class Http {
public:
    static constexpr std::size_t kConfigCap = 1 << 20;
    static constexpr std::size_t kImageCap = 8 << 20;
    static constexpr double kSimulatedLatency = 0.25;

    // Limits; tests shorten the timeouts.
    static inline long connectTimeoutMs = 5000;
    static inline long totalTimeoutMs = 10000;

    static inline bool simulatedTime = false;
    static inline bool recording = false;
    static inline std::vector<HttpAnswer> recorded;

    static HttpHandle PostForm(const std::string& url, const std::vector<std::pair<std::string, std::string>>& form,
                               std::size_t cap = kConfigCap);
    static HttpHandle Get(const std::string& url, std::size_t cap = kImageCap);

    static void StartReplay(std::vector<HttpAnswer> answers);
    static bool replaying();
    // Runs transfers and hands out completions; the engine calls it once per frame.
    static void Poll();
    // Requests not yet done.
    static int Pending();
    // Blocks until every request is done or `seconds` of real time passed (tools and tests).
    static void Drain(double seconds);
    // Drops every transfer and the replay; recorded answers stay.
    static void Reset();

    // Percent-encoding for form fields: unreserved characters as they are, every other byte as %XX.
    static std::string Escape(std::string_view text);

    // Recording lines: one answer per line, bodies in base64.
    static std::string Serialize(const HttpAnswer& answer);
    static bool Parse(const std::string& line, HttpAnswer& answer);
};

// Awaits a request inside a Routine: resumes on the frame it is done.
inline routine_detail::WaitAwaiter WaitFor(HttpHandle request) {
    return Until([request = std::move(request)] { return request->done; });
}
