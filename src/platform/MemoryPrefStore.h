#pragma once
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/PrefStore.h"

// A store that lives as long as the object: tests and runs without a data directory.
class MemoryPrefStore : public PrefStore {
public:
    std::optional<PrefValue> Find(std::string_view key) const override;
    void Write(std::string_view key, PrefValue value) override;
    // In key order.
    std::vector<PrefEntry> Entries() const override;

private:
    // Looked up by a view of the key, without making a string of it.
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    // Read many times a frame: hashed rather than ordered.
    std::unordered_map<std::string, PrefValue, KeyHash, std::equal_to<>> values;
};
