/*
 * Carries messages through a file in a data folder and keeps a registration token beside it. Send
 * appends one JSON object per line; Poll takes the whole file aside, parses it and raises one
 * event per valid line. The token is cached with the service data generation it was read for, so a
 * new generation makes the next use read or create one again. Messages stay in the file until
 * MessageReceived has a listener.
 */
#include "platform/Messaging.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <vector>

#include "platform/EngineStatics.h"
#include "platform/Log.h"
#include "platform/ServiceData.h"
#include "platform/Time.h"

ZELVO_RESET_WITH(&Messaging::Reset);

namespace {
constexpr float kPollSeconds = 0.5f;

std::string token;
uint64_t tokenGeneration = ~uint64_t{0};
bool tokenHandedOut = false;
// Far enough in the past that the first Poll does not wait for the interval.
float lastPoll = -1e9f;

std::string NewToken() {
    std::random_device device;
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string t;
    for (int i = 0; i < 40; ++i) t += kDigits[device() % 16];
    return t;
}

const std::string& CurrentToken() {
    if (tokenGeneration == ServiceData::Generation() && !token.empty()) return token;
    tokenGeneration = ServiceData::Generation();
    token.clear();
    const std::filesystem::path& folder = ServiceData::Folder();
    if (!folder.empty()) {
        std::ifstream in(folder / Messaging::kTokenName);
        std::getline(in, token);
        // Only the form NewToken makes is accepted. A missing file leaves the token empty and ends
        // the same way: a new one is made below.
        if (token.size() != 40 || token.find_first_not_of("0123456789abcdef") != std::string::npos) token.clear();
    }
    if (!token.empty()) return token;
    token = NewToken();
    if (!folder.empty()) {
        std::ofstream out(folder / Messaging::kTokenName, std::ios::trunc);
        out << token << '\n';
        if (!out) LogError("messaging: cannot keep the registration token in " + folder.string());
    }
    return token;
}

std::vector<MessageEvent> TakeInbox(const std::filesystem::path& folder) {
    std::vector<MessageEvent> messages;
    const std::filesystem::path inbox = folder / Messaging::kInboxName;
    std::error_code ec;
    if (!std::filesystem::exists(inbox, ec)) return messages;
    // Taken aside first, so that a message written meanwhile waits for the next poll.
    std::filesystem::path taken = inbox;
    taken += ".taken";
    std::filesystem::rename(inbox, taken, ec);
    // When the rename fails the inbox stays where it is, and a later poll tries again.
    if (ec) return messages;
    std::ifstream in(taken);
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        // With exceptions off, a broken line parses to a discarded value, which is not an object,
        // so the check below skips that line and the rest are still read.
        const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_object() || !j.contains("text") || !j["text"].is_string()) {
            LogError("messaging: " + inbox.string() + " line " + std::to_string(lineNumber) + " is not a message; skipped");
            continue;
        }
        messages.push_back({j.value("from", ""), j["text"], j.value("id", "")});
    }
    in.close();
    std::filesystem::remove(taken, ec);
    return messages;
}
}  // namespace

std::string Messaging::Token() { return CurrentToken(); }

bool Messaging::Send(const std::filesystem::path& folder, const std::string& text, const std::string& from,
                     std::string& error) {
    if (text.empty()) {
        error = "the message text is empty";
        return false;
    }
    if (text.size() > kMaxTextBytes) {
        error = "the message text is longer than " + std::to_string(kMaxTextBytes) + " bytes";
        return false;
    }
    const nlohmann::json j{{"from", from}, {"text", text}, {"id", NewToken().substr(0, 16)}};
    const std::filesystem::path inbox = folder / kInboxName;
    std::ofstream out(inbox, std::ios::app);
    // Line breaks in the text are escaped, which keeps one message on one line. Invalid UTF-8 is
    // replaced, where the default handler would throw.
    out << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    if (!out) {
        error = "cannot write " + inbox.string();
        return false;
    }
    return true;
}

void Messaging::Poll() {
    // Raised once until Reset, even if the generation changes; a listener added later can call
    // Token instead.
    if (!tokenHandedOut && !TokenReceived.Empty()) {
        tokenHandedOut = true;
        TokenReceived.Raise(CurrentToken());
    }
    // After a poll at 10.0, a call at 10.3 gives 0.3 and waits, and one at 10.5 polls. A clock
    // back at 0 gives -10, which also polls.
    const float since = Time::unscaledTime - lastPoll;
    // A clock that went back (a fresh engine) polls at once.
    if (MessageReceived.Empty() || (since >= 0 && since < kPollSeconds)) return;
    lastPoll = Time::unscaledTime;
    const std::filesystem::path& folder = ServiceData::Folder();
    if (folder.empty()) return;
    // The inbox is read and moved away before the first handler runs, so a message sent from a
    // handler waits for a later poll.
    for (const MessageEvent& m : TakeInbox(folder)) MessageReceived.Raise(m);
}

// The token file stays on disk, so a later use with the same folder reads the same token back.
void Messaging::Reset() {
    TokenReceived = {};
    MessageReceived = {};
    token.clear();
    tokenGeneration = ~uint64_t{0};
    tokenHandedOut = false;
    lastPoll = -1e9f;
}
