/*
 * Loads libcurl at run time and fills a table of function pointers that callers use in place of
 * linked functions. The first Get runs Open, which loads the library, binds each symbol and
 * initialises curl; later calls reuse that result. A failure is kept as well, so it is not retried
 * within the process.
 */
#include "platform/CurlLibrary.h"

#include <dlfcn.h>

namespace {
constexpr const char* kSoname = "libcurl.so.4";

struct Opened {
    CurlLibrary lib;
    bool ok = false;
    std::string error;
};

template <class Fn>
bool Bind(void* handle, Fn& fn, const char* name, std::string& error) {
    fn = reinterpret_cast<Fn>(dlsym(handle, name));
    // Keeps the first missing name; later failures leave the message alone.
    if (!fn && error.empty()) error = std::string(kSoname) + " has no " + name;
    return fn != nullptr;
}

Opened Open() {
    Opened o;
    // RTLD_NOW resolves the library's own undefined functions here, so a broken dependency fails
    // the open and not a later transfer. RTLD_LOCAL keeps its symbols from satisfying other
    // libraries' lookups.
    void* h = dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* why = dlerror();
        o.error = why ? why : std::string("cannot open ") + kSoname;
        return o;
    }
    CurlLibrary& c = o.lib;
    std::string& e = o.error;
    // The single & is deliberate: unlike && it does not stop at the first failure, so a lookup is
    // made for each pointer.
    const bool all = Bind(h, c.global_init, "curl_global_init", e) & Bind(h, c.easy_init, "curl_easy_init", e) &
                     Bind(h, c.easy_cleanup, "curl_easy_cleanup", e) & Bind(h, c.easy_setopt, "curl_easy_setopt", e) &
                     Bind(h, c.easy_getinfo, "curl_easy_getinfo", e) &
                     Bind(h, c.easy_strerror, "curl_easy_strerror", e) &
                     Bind(h, c.easy_escape, "curl_easy_escape", e) & Bind(h, c.free, "curl_free", e) &
                     Bind(h, c.multi_init, "curl_multi_init", e) & Bind(h, c.multi_cleanup, "curl_multi_cleanup", e) &
                     Bind(h, c.multi_add_handle, "curl_multi_add_handle", e) &
                     Bind(h, c.multi_remove_handle, "curl_multi_remove_handle", e) &
                     Bind(h, c.multi_perform, "curl_multi_perform", e) &
                     Bind(h, c.multi_info_read, "curl_multi_info_read", e) &
                     Bind(h, c.multi_poll, "curl_multi_poll", e) & Bind(h, c.url, "curl_url", e) &
                     Bind(h, c.url_cleanup, "curl_url_cleanup", e) & Bind(h, c.url_set, "curl_url_set", e) &
                     Bind(h, c.url_get, "curl_url_get", e);
    // Kept open to the end of the process, as a linked library would be.
    if (!all) return o;
    if (c.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        o.error = "curl_global_init failed";
        return o;
    }
    o.ok = true;
    return o;
}
}  // namespace

const CurlLibrary* CurlLibrary::Get(std::string* error) {
    // A local static is initialised once even when several threads arrive together, which also
    // keeps curl_global_init to one call.
    static const Opened opened = Open();
    if (!opened.ok && error) *error = opened.error;
    return opened.ok ? &opened.lib : nullptr;
}
