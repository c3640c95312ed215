/*
 * Typed reads on top of a store's untyped Find: the getters share one template, which answers the
 * caller's absent value both for a missing key and for a value of another type.
 */
#include "platform/PrefStore.h"

#include <type_traits>

// PrefEntry::Type casts the variant's index straight to PrefType, so reordering either list alone
// must fail to compile.
static_assert(std::is_same_v<std::variant_alternative_t<static_cast<size_t>(PrefType::Int), PrefValue>, int>);
static_assert(std::is_same_v<std::variant_alternative_t<static_cast<size_t>(PrefType::Float), PrefValue>, float>);
static_assert(std::is_same_v<std::variant_alternative_t<static_cast<size_t>(PrefType::String), PrefValue>, std::string>);

namespace {
template <typename T>
T Read(const PrefStore& store, std::string_view key, T absent) {
    auto value = store.Find(key);
    if (!value) return absent;
    // Types are not converted: an int 3 read through GetFloat gives absent, not 3.0.
    if (auto* typed = std::get_if<T>(&*value)) return std::move(*typed);
    return absent;
}
}  // namespace

std::string_view PrefTypeName(PrefType type) {
    switch (type) {
        case PrefType::Int: return "int";
        case PrefType::Float: return "float";
        case PrefType::String: return "string";
    }
    return "";
}

int PrefStore::GetInt(std::string_view key, int absent) const { return Read(*this, key, absent); }

float PrefStore::GetFloat(std::string_view key, float absent) const { return Read(*this, key, absent); }

std::string PrefStore::GetString(std::string_view key, std::string absent) const {
    return Read(*this, key, std::move(absent));
}
