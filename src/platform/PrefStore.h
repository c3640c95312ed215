#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The persistent key/value store: one value of one type per key.
// A read of a key stored with another type answers the reader's absent value;
// a write replaces both value and type.
enum class PrefType { Int, Float, String };

using PrefValue = std::variant<int, float, std::string>;

struct PrefEntry {
    std::string key;
    PrefValue value;
    PrefType Type() const { return static_cast<PrefType>(value.index()); }
};

std::string_view PrefTypeName(PrefType type);

class PrefStore {
public:
    virtual ~PrefStore() = default;

    virtual std::optional<PrefValue> Find(std::string_view key) const = 0;
    virtual void Write(std::string_view key, PrefValue value) = 0;
    // Sorted by key.
    virtual std::vector<PrefEntry> Entries() const = 0;

    // Writes between Begin and End (nested: the outermost pair) reach the disk together or not
    // at all; reads see them at once.
    virtual void BeginTransaction() {}
    virtual void EndTransaction() {}
    // Once a frame: another try for writes that did not reach the disk.
    virtual void Pump() {}
    // The last try before the process ends; true when nothing written is left unsaved.
    virtual bool Flush() { return true; }
    // Why what was written does not reach the disk, short enough for a toast; "" while it does.
    // The log has the details (file, keys).
    virtual std::string SaveProblem() const { return {}; }

    int GetInt(std::string_view key, int absent = 0) const;
    float GetFloat(std::string_view key, float absent = 0) const;
    std::string GetString(std::string_view key, std::string absent = "") const;
    void SetInt(std::string_view key, int value) { Write(key, value); }
    void SetFloat(std::string_view key, float value) { Write(key, value); }
    void SetString(std::string_view key, std::string value) { Write(key, std::move(value)); }
    bool HasKey(std::string_view key) const { return Find(key).has_value(); }
};
