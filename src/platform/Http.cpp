/*
 * Runs HTTP requests through one libcurl multi handle kept in the state behind S(). Issue wraps a
 * call in a Transfer, and Start either settles it at once (a replayed answer or a refusal) or
 * hands an easy handle to curl. Poll reaches DeliverDue, where Perform moves the bytes, Finish
 * turns curl's verdict into a result, and Deliver passes it to the caller's HttpRequest. A result
 * is first finished and only later done, so simulated time can fix the frame in which a caller
 * sees it.
 */
#include "platform/Http.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <nlohmann/json.hpp>

#include "platform/CurlLibrary.h"
#include "platform/Engine.h"
#include "platform/EngineStatics.h"
#include "platform/Log.h"
#include "platform/Time.h"

// Transfers and a replay belong to one run; the limits and modes are the command line's.
ZELVO_RESET_WITH(&Http::Reset);

namespace {

// Lives at one heap address until it is erased, because curl holds raw pointers to it, to postBody
// and to errorText while the transfers vector may grow.
struct Transfer {
    HttpHandle request;
    CURL* easy = nullptr;
    std::string postBody;
    std::size_t cap = 0;
    bool overCap = false;
    bool finished = false;
    HttpResult result;
    double startTime = 0;
    std::size_t recordIndex = 0;
    char errorText[CURL_ERROR_SIZE] = {};
};

struct State {
    CURLM* multi = nullptr;
    std::vector<std::unique_ptr<Transfer>> transfers;
    std::vector<HttpAnswer> replay;
    bool replaying = false;
    std::size_t nextReplay = 0;
    std::weak_ptr<int> hookToken;

    ~State() { Drop(); }
    // Handles exist only once the library is open.
    void Drop() {
        // Without a multi no handle was added, so the library is not opened just to clean up. Easy
        // handles leave the multi before it is closed, as libcurl asks.
        const CurlLibrary* c = multi ? CurlLibrary::Get() : nullptr;
        for (auto& t : transfers)
            if (t->easy && c) {
                c->multi_remove_handle(multi, t->easy);
                c->easy_cleanup(t->easy);
            }
        transfers.clear();
        if (c) c->multi_cleanup(multi);
        multi = nullptr;
    }
};

State& S() {
    static State state;
    return state;
}

// Adds the per-frame Poll once. The hook's lambda is the lasting owner of the token, so the weak
// pointer expires when that lambda is destroyed, and the next request hooks again.
void EnsureHooked() {
    State& s = S();
    if (!s.hookToken.expired()) return;
    auto token = std::make_shared<int>(0);
    s.hookToken = token;
    Engine::Get().AddPhaseHook(Engine::Phase::Input, [token] { Http::Poll(); });
}

// Curl's write callback; taking fewer bytes than offered makes curl fail the transfer. The test
// comes before the append, so the body stays within the cap: with a cap of 100 and 90 bytes
// stored, a chunk of 10 is taken and one of 11 aborts.
std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    if (t->result.body.size() + n > t->cap) {
        t->overCap = true;
        return 0;  // aborts the transfer
    }
    t->result.body.append(data, n);
    return n;
}

bool SupportedScheme(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

// ASCII only, whatever the locale.
bool AsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// One trailing dot is dropped, since it names the same host. The suffix is compared with its
// leading dot, so shop.invalid matches and notinvalid does not.
bool InvalidName(std::string h) {
    std::transform(h.begin(), h.end(), h.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (!h.empty() && h.back() == '.') h.pop_back();
    return h == "invalid" || (h.size() > 8 && h.compare(h.size() - 8, 8, ".invalid") == 0);
}

// The host of a plain "scheme://host[:port][/...]" address (letters, digits, dots and dashes);
// empty for any other form, which only the library reads as it should.
std::string PlainHost(const std::string& url) {
    // With scheme http, host shop and port 80, the name runs from 7 to the colon at 11, and the
    // digits must reach a slash or the end. A user part fails one of these tests and gives empty.
    const size_t from = url.find("://");
    if (from == std::string::npos) return {};
    const size_t begin = from + 3;
    size_t end = begin;
    while (end < url.size() && (AsciiAlnum(url[end]) || url[end] == '.' || url[end] == '-')) ++end;
    if (end == begin || (end < url.size() && url[end] != ':' && url[end] != '/')) return {};
    if (end < url.size() && url[end] == ':') {
        size_t port = end + 1;
        while (port < url.size() && url[port] >= '0' && url[port] <= '9') ++port;
        if (port < url.size() && url[port] != '/') return {};
    }
    return url.substr(begin, end - begin);
}

// Names under the reserved .invalid domain never resolve, so they fail here without a lookup
// leaving the machine; the product's unset addresses live there.
bool ReservedInvalidHost(const CurlLibrary& c, const std::string& url) {
    // Curl's parser also reads forms that PlainHost gives up on, such as one with a user part. An
    // address it cannot parse counts as not reserved. The host text is curl's allocation, so
    // curl's free releases it.
    CURLU* u = c.url();
    char* host = nullptr;
    bool invalid = false;
    if (u && c.url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        c.url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK && host) {
        invalid = InvalidName(host);
    }
    c.free(host);
    c.url_cleanup(u);
    return invalid;
}

std::string FormEncode(const std::vector<std::pair<std::string, std::string>>& form) {
    std::string out;
    for (const auto& [key, value] : form) {
        if (!out.empty()) out += '&';
        out += Http::Escape(key) + "=" + Http::Escape(value);
    }
    return out;
}

// Drops a partly received body but keeps the status, so a caller can still tell a 404 from a lost
// connection. The easy handle stays until Deliver.
void Fail(Transfer& t, std::string why) {
    t.result.ok = false;
    t.result.body.clear();
    t.result.error = std::move(why);
    t.finished = true;
}

void Finish(const CurlLibrary& c, Transfer& t, CURLcode code) {
    long status = 0;
    c.easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    t.result.status = status;
    // Checked before the general error, because an abort by WriteBody arrives as a plain write
    // error.
    if (t.overCap || code == CURLE_FILESIZE_EXCEEDED)
        return Fail(t, "answer larger than " + std::to_string(t.cap) + " bytes");
    if (code != CURLE_OK) return Fail(t, t.errorText[0] ? t.errorText : c.easy_strerror(code));
    if (status >= 400) return Fail(t, "HTTP status " + std::to_string(status));
    t.result.ok = true;
    t.result.error.clear();
    t.finished = true;
}

// Leaves the transfer finished or handed to the multi. A refusal is delivered by a later poll like
// any other result, so callers have one path to handle.
void Start(Transfer& t, std::size_t cap) {
    State& s = S();
    t.cap = cap;
    t.startTime = Time::unscaledTimeAsDouble;
    // The slot is taken now so that recorded answers keep request order, whatever order they
    // finish in; Deliver fills in the result.
    if (Http::recording) {
        t.recordIndex = Http::recorded.size();
        Http::recorded.push_back({t.request->method, t.request->url, {}});
    }
    if (s.replaying) {
        // A mismatch does not advance the index: with answers A, B and requests A, C, B, the
        // request C fails and B still gets its answer.
        if (s.nextReplay < s.replay.size() && s.replay[s.nextReplay].method == t.request->method &&
            s.replay[s.nextReplay].url == t.request->url) {
            t.result = s.replay[s.nextReplay++].result;
            t.finished = true;
        } else {
            Fail(t, "no recorded answer for this request");
        }
        return;
    }
    if (!SupportedScheme(t.request->url)) return Fail(t, "only http and https addresses are fetched");
    // A plain address is read here, so an unset one does not open the library.
    if (InvalidName(PlainHost(t.request->url))) return Fail(t, "Could not resolve host (reserved .invalid domain)");
    std::string why;
    const CurlLibrary* lib = CurlLibrary::Get(&why);
    if (!lib) return Fail(t, "HTTP client unavailable (" + why + ")");
    const CurlLibrary& c = *lib;
    if (ReservedInvalidHost(c, t.request->url)) return Fail(t, "Could not resolve host (reserved .invalid domain)");
    if (!s.multi) s.multi = c.multi_init();
    t.easy = c.easy_init();
    if (!s.multi || !t.easy) return Fail(t, "HTTP client unavailable");
    CURL* e = t.easy;
    c.easy_setopt(e, CURLOPT_URL, t.request->url.c_str());
    c.easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    c.easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    c.easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    c.easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    c.easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, Http::connectTimeoutMs);
    c.easy_setopt(e, CURLOPT_TIMEOUT_MS, Http::totalTimeoutMs);
    c.easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    c.easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    c.easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // Refuses early when the server announces a size; WriteBody catches an answer that passes the
    // cap unannounced.
    c.easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(cap));
    c.easy_setopt(e, CURLOPT_WRITEFUNCTION, WriteBody);
    c.easy_setopt(e, CURLOPT_WRITEDATA, &t);
    c.easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorText);
    c.easy_setopt(e, CURLOPT_USERAGENT, "zelvo");
    if (t.request->method == "POST") {
        c.easy_setopt(e, CURLOPT_POSTFIELDSIZE, static_cast<long>(t.postBody.size()));
        // Curl does not copy these bytes, so postBody must stay unchanged until the handle is
        // cleaned up.
        c.easy_setopt(e, CURLOPT_POSTFIELDS, t.postBody.c_str());
    }
    c.multi_add_handle(s.multi, e);
}

HttpHandle Issue(std::string method, const std::string& url, std::string postBody, std::size_t cap) {
    EnsureHooked();
    auto t = std::make_unique<Transfer>();
    t->request = std::make_shared<HttpRequest>();
    t->request->method = std::move(method);
    t->request->url = url;
    t->postBody = std::move(postBody);
    Start(*t, cap);
    HttpHandle handle = t->request;
    S().transfers.push_back(std::move(t));
    return handle;
}

void Perform() {
    State& s = S();
    if (!s.multi) return;
    const CurlLibrary& c = *CurlLibrary::Get();
    int running = 0;
    c.multi_perform(s.multi, &running);
    int left = 0;
    while (CURLMsg* msg = c.multi_info_read(s.multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        // Transfers settled without curl have a null easy handle and so match no message.
        for (auto& t : s.transfers)
            if (t->easy == msg->easy_handle) Finish(c, *t, msg->data.result);
    }
}

// Waits for transfers in flight, in slices, while `keepWaiting` holds.
template <class Predicate>
void Block(Predicate keepWaiting) {
    // Testing again after Perform avoids a sleep once the last transfer completes. Each poll
    // sleeps at most 50 ms and wakes early on socket activity.
    State& s = S();
    while (s.multi && keepWaiting()) {
        Perform();
        if (!keepWaiting()) return;
        int fds = 0;
        CurlLibrary::Get()->multi_poll(s.multi, nullptr, 0, 50, &fds);
    }
}

void Deliver(Transfer& t) {
    if (t.easy) {
        const CurlLibrary& c = *CurlLibrary::Get();
        c.multi_remove_handle(S().multi, t.easy);
        c.easy_cleanup(t.easy);
        t.easy = nullptr;
    }
    if (!t.result.ok) LogWarning("HTTP " + t.request->method + " " + t.request->url + " failed: " + t.result.error);
    // Must come before the move below, which takes the result away.
    if (Http::recording && t.recordIndex < Http::recorded.size()) Http::recorded[t.recordIndex].result = t.result;
    t.request->result = std::move(t.result);
    t.request->done = true;
}

void DeliverDue(bool ignoreTime) {
    State& s = S();
    Perform();
    for (auto& t : s.transfers) {
        if (ignoreTime || !Http::simulatedTime) {
            if (t->finished) Deliver(*t);
            continue;
        }
        // A request started at 1.0 is due from 1.25 on; the small margin admits a frame time that
        // rounding left just short.
        if (Time::unscaledTimeAsDouble + 1e-9 < t->startTime + Http::kSimulatedLatency) continue;
        // The frame is fixed by simulated time; a slower transfer is waited for here.
        Block([&] { return !t->finished; });
        if (!t->finished) Fail(*t, "HTTP client unavailable");
        Deliver(*t);
    }
    std::erase_if(s.transfers, [](const auto& t) { return t->request->done; });
}

const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string ToBase64(const std::string& bytes) {
    std::string out;
    unsigned value = 0;
    // Counts the bits not yet written, less 6, so a character is due at 0 or more. For the byte M
    // (77) it becomes 2, and 77 >> 2 is 19, T; the two bits left are padded to 16, Q, giving TQ==.
    int bits = -6;
    for (unsigned char c : bytes) {
        value = (value << 8) + c;
        bits += 8;
        while (bits >= 0) {
            out.push_back(kBase64[(value >> bits) & 0x3F]);
            bits -= 6;
        }
    }
    if (bits > -6) out.push_back(kBase64[((value << 8) >> (bits + 8)) & 0x3F]);
    while (out.size() % 4) out.push_back('=');
    return out;
}

// Here bits counts unused bits less 8: T and Q give 19 * 64 + 16 = 1232, and 1232 >> 4 is 77, M. A
// foreign character returns false with out partly filled.
bool FromBase64(const std::string& text, std::string& out) {
    out.clear();
    unsigned value = 0;
    int bits = -8;
    for (char c : text) {
        if (c == '=') break;
        const char* at = std::char_traits<char>::find(kBase64, 64, c);
        if (!at) return false;
        value = (value << 6) + static_cast<unsigned>(at - kBase64);
        bits += 6;
        if (bits >= 0) {
            out.push_back(static_cast<char>((value >> bits) & 0xFF));
            bits -= 8;
        }
    }
    return true;
}

}  // namespace

std::string Http::Escape(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        if (AsciiAlnum(ch) || ch == '-' || ch == '.' || ch == '_' || ch == '~') {
            out += ch;
            continue;
        }
        const auto c = static_cast<unsigned char>(ch);
        out += '%';
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
    return out;
}

HttpHandle Http::PostForm(const std::string& url, const std::vector<std::pair<std::string, std::string>>& form,
                          std::size_t cap) {
    return Issue("POST", url, FormEncode(form), cap);
}

HttpHandle Http::Get(const std::string& url, std::size_t cap) { return Issue("GET", url, {}, cap); }

void Http::StartReplay(std::vector<HttpAnswer> answers) {
    State& s = S();
    s.replay = std::move(answers);
    // Stays on after the last answer, so further requests fail instead of reaching the network
    // until Reset.
    s.replaying = true;
    s.nextReplay = 0;
}

bool Http::replaying() { return S().replaying; }

void Http::Poll() { DeliverDue(false); }

int Http::Pending() { return static_cast<int>(S().transfers.size()); }

void Http::Drain(double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The deadline is tested between slices, so the wait can run slightly past it. Unfinished
    // transfers are not cancelled and stay pending.
    Block([&] {
        for (auto& t : S().transfers)
            if (!t->finished) return std::chrono::steady_clock::now() < until;
        return false;
    });
    DeliverDue(true);
}

void Http::Reset() {
    State& s = S();
    s.Drop();
    s.replay.clear();
    s.replaying = false;
    s.nextReplay = 0;
}

std::string Http::Serialize(const HttpAnswer& a) {
    nlohmann::json j = {{"method", a.method}, {"url", a.url},           {"ok", a.result.ok},
                        {"status", a.result.status}, {"error", a.result.error}, {"body", ToBase64(a.result.body)}};
    // Bodies are base64 because JSON strings must be valid UTF-8; invalid bytes in the other texts
    // are replaced, where dump would otherwise throw.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool Http::Parse(const std::string& line, HttpAnswer& a) {
    // With exceptions off, bad JSON gives a discarded value, which is no object. The checks
    // precede the first write, so only a bad base64 body leaves the answer partly changed.
    const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_object()) return false;
    const auto text = [&](const char* key) { return j.contains(key) && j[key].is_string(); };
    if (!text("method") || !text("url") || !text("error") || !text("body") || !j.contains("ok") ||
        !j["ok"].is_boolean() || !j.contains("status") || !j["status"].is_number_integer())
        return false;
    a.method = j["method"];
    a.url = j["url"];
    a.result.ok = j["ok"];
    a.result.status = j["status"];
    a.result.error = j["error"];
    return FromBase64(j["body"], a.result.body);
}
