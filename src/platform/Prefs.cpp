/*
 * Forwards preference reads and writes to the one installed store of the process. The setters and
 * Use also raise a shared counter, which readers compare through Changes to learn whether to read
 * again.
 */
#include "platform/Prefs.h"

#include "platform/Log.h"
#include "platform/MemoryPrefStore.h"

namespace {
// A function-local static, so the memory store exists by the first call, even one made during
// static initialisation.
std::unique_ptr<PrefStore>& Current() {
    static std::unique_ptr<PrefStore> store = std::make_unique<MemoryPrefStore>();
    return store;
}

uint64_t changes = 0;
}  // namespace

int Prefs::GetInt(std::string_view key, int absent) { return Store().GetInt(key, absent); }

void Prefs::SetInt(std::string_view key, int value) {
    ++changes;
    Store().SetInt(key, value);
}

float Prefs::GetFloat(std::string_view key, float absent) { return Store().GetFloat(key, absent); }

void Prefs::SetFloat(std::string_view key, float value) {
    ++changes;
    Store().SetFloat(key, value);
}

std::string Prefs::GetString(std::string_view key, std::string absent) {
    return Store().GetString(key, std::move(absent));
}

void Prefs::SetString(std::string_view key, std::string value) {
    ++changes;
    Store().SetString(key, std::move(value));
}

bool Prefs::HasKey(std::string_view key) { return Store().HasKey(key); }

std::optional<LocalDateTime> Prefs::GetDateTime(std::string_view key) {
    const std::string text = GetString(key);
    const auto value = ParseDateTime(text);
    // A missing key reads as empty text and stays silent; only text that is there but does not
    // parse is logged.
    if (!value && !text.empty()) LogWarning("prefs: \"" + std::string(key) + "\" holds no readable date (\"" + text + "\"); counted as due");
    return value;
}

// SetString raises the counter, so it is not raised here as well.
void Prefs::SetDateTime(std::string_view key, const LocalDateTime& value) { SetString(key, FormatDateTime(value)); }

bool Prefs::IsStringFlagSet(std::string_view key) { return GetString(key) == "true"; }

void Prefs::Use(std::unique_ptr<PrefStore> store) {
    // Null installs a fresh memory store, so Store() has an object to dereference.
    if (!store) store = std::make_unique<MemoryPrefStore>();
    ++changes;
    // The previous store is destroyed here, and references taken from Store() before end with it.
    Current() = std::move(store);
}

uint64_t Prefs::Changes() { return changes; }

PrefStore& Prefs::Store() { return *Current(); }
