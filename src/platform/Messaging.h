#pragma once
#include <filesystem>
#include <string>

#include "platform/ServiceEvent.h"

struct MessageEvent {
    std::string from;
    std::string text;
    std::string messageId;
};

// Push messaging of the app-services stand-in. The registration token is made once per
// data folder and kept there. Messages arrive through messages.jsonl in the data folder
// (`zelvo message send TEXT` writes one): a running game picks them up within a second,
// otherwise the next start does. Poll runs on the main thread, so the handlers do too.
class Messaging {
public:
    static constexpr const char* kInboxName = "messages.jsonl";
    static constexpr const char* kTokenName = "messaging_token";
    // A larger payload is refused, as a push service would.
    static constexpr size_t kMaxTextBytes = 4096;

    static inline ServiceEvent<const std::string&> TokenReceived;
    static inline ServiceEvent<const MessageEvent&> MessageReceived;

    static std::string Token();
    // Leaves a message for the game of `folder`; false with a reason when it cannot.
    static bool Send(const std::filesystem::path& folder, const std::string& text, const std::string& from,
                     std::string& error);
    // Hands the token to its first listeners and delivers waiting messages to listeners.
    static void Poll();
    // Forgets listeners, the token and the poll clock (tests; a fresh process).
    static void Reset();
};
