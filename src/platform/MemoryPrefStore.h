#pragma once
#include <map>

#include "platform/PrefStore.h"

// A store that lives as long as the object: tests and runs without a data directory.
class MemoryPrefStore : public PrefStore {
public:
    std::optional<PrefValue> Find(std::string_view key) const override;
    void Write(std::string_view key, PrefValue value) override;
    std::vector<PrefEntry> Entries() const override;

private:
    std::map<std::string, PrefValue, std::less<>> values;
};
