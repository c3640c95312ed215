#include "platform/LinkOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>

#include "platform/AppFocus.h"
#include "platform/EngineStatics.h"
#include "platform/Log.h"

extern char** environ;

ZELVO_RESET_WITH(&LinkOpener::Reset);

namespace {

constexpr std::string_view kMarket = "market://details?id=";
constexpr std::string_view kStorePage = "https://play.google.com/store/apps/details?id=";

bool StartsWith(const std::string& s, std::string_view prefix) { return s.rfind(prefix, 0) == 0; }

// Printable ASCII without spaces: an address with anything else is not one we opened on purpose.
bool Plain(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return c > 0x20 && c < 0x7F; });
}

bool PackageId(std::string_view id) {
    return !id.empty() &&
           std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '_'; });
}

// For the log: whatever the address holds, the line stays one printable line.
std::string Printable(const std::string& s) {
    std::string out = s.substr(0, 200);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) c = '?';
    return out;
}

// Openers finish on their own; collect them so none is left a zombie.
void ReapFinished() {
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

}  // namespace

std::string LinkOpener::Resolve(const std::string& url) {
    if (!Plain(url)) return {};
    if (StartsWith(url, kMarket)) {
        const std::string_view id = std::string_view(url).substr(kMarket.size());
        return PackageId(id) ? std::string(kStorePage) + std::string(id) : std::string();
    }
    const bool web = StartsWith(url, "http://") || StartsWith(url, "https://");
    return web && url.find("://") + 3 < url.size() ? url : std::string();
}

bool LinkOpener::Open(const std::string& url) {
    const std::string target = Resolve(url);
    if (target.empty()) {
        LogWarning("Refused to open the link \"" + Printable(url) + "\": only http, https and store links are opened");
        return false;
    }
    opened.push_back(target);
    // As on a phone, the player is in the browser or the store now, until they come back.
    AppFocus::Leave(AppFocus::Away::Link);
    if (recordOnly) return true;
    ReapFinished();
    const char* argv[] = {"xdg-open", target.c_str(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ);
    if (rc != 0) {
        LogWarning("Could not start xdg-open for \"" + target + "\"");
        return false;
    }
    return true;
}
