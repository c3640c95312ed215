#pragma once
#include <string>
#include <vector>

// Opens web addresses and store pages outside the game.
//   LinkOpener::Open("https://example.invalid/privacy");        // true when handed on
//   LinkOpener::Open("market://details?id=com.zelvo.pursuit");  // the store's web page
// Only http, https and market://details?id=ID are accepted; anything else is refused and
// logged. The desktop opener (xdg-open) is started with posix_spawn, never through a shell.
// A link handed on takes focus away until the player comes back (AppFocus).
// With LinkOpener::recordOnly (headless runs, tests) links are only kept in `opened`, in order,
// which the run report lists. An opened link takes focus away (AppFocus::Away::Link) until the
// player returns, while the game's frames go on.
class LinkOpener {
public:
    static inline bool recordOnly = false;
    static inline std::vector<std::string> opened;

    static bool Open(const std::string& url);
    // The address actually opened: market links become the store's web page; "" when refused.
    static std::string Resolve(const std::string& url);
    static void Reset() { opened.clear(); }
};
