/*
 * Keeps preferences in a hash map for the life of the object. Find returns a copy of the value,
 * and Write replaces what the key held before.
 */
#include "platform/MemoryPrefStore.h"

#include <algorithm>

std::optional<PrefValue> MemoryPrefStore::Find(std::string_view key) const {
    auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

void MemoryPrefStore::Write(std::string_view key, PrefValue value) {
    values.insert_or_assign(std::string(key), std::move(value));
}

std::vector<PrefEntry> MemoryPrefStore::Entries() const {
    std::vector<PrefEntry> entries;
    entries.reserve(values.size());
    for (const auto& [key, value] : values) entries.push_back({key, value});
    // The map has no order of its own; keys are unique, so the result is the same each time.
    std::sort(entries.begin(), entries.end(), [](const PrefEntry& a, const PrefEntry& b) { return a.key < b.key; });
    return entries;
}
