/*
 * Checks the header of a recording field by field and stops at the first problem, naming the field
 * in `error`. Presence and type are tested before a value is read, because the JSON library throws
 * on a wrong type and leaves reading an absent key of a const object undefined. `seed` and `prefs`
 * must be there; the other fields are checked only when present.
 */
#include "app/RecordingCheck.h"

#include <climits>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

#include "app/OptionChecks.h"

namespace {
using nlohmann::json;

// Strings are shown with their quotes, so the text "5" can be told from the number 5; other values
// are named by type only.
std::string Got(const json& v) { return v.is_string() ? "the string " + v.dump() : std::string(v.type_name()); }

// The JSON parser stores whole numbers without a minus sign as unsigned, so 3 passes while -3 and
// 3.0 fail; the upper end is 2147483647.
bool PositiveInt(const json& v) {
    return v.is_number_unsigned() && v.get<std::uint64_t>() >= 1 && v.get<std::uint64_t>() <= INT_MAX;
}

// One saved preference: ["key", "int" | "float" | "string", value of that type].
std::string CheckPref(const json& e) {
    if (!e.is_array() || e.size() != 3) return "expected [\"key\", \"type\", value], got " + Got(e);
    if (!e[0].is_string()) return "key: expected a string, got " + Got(e[0]);
    if (!e[1].is_string()) return "type: expected \"int\", \"float\" or \"string\", got " + Got(e[1]);
    const std::string type = e[1].get<std::string>();
    const json& v = e[2];
    if (type == "int") {
        // Unsigned values are compared as 64-bit before any narrowing: 2147483648 is refused
        // instead of wrapping to a negative. Negative ones go through the signed branch, down to
        // -2147483648.
        const bool fits = v.is_number_unsigned() ? v.get<std::uint64_t>() <= INT_MAX
                          : v.is_number_integer() && std::in_range<int>(v.get<std::int64_t>());
        return fits ? "" : "value: expected a 32-bit integer, got " + (v.is_number() ? v.dump() : Got(v));
    }
    if (type == "float") {
        // Whole numbers count too; 1e39 is refused because it exceeds the largest float, about
        // 3.4e38.
        const bool fits = v.is_number() && std::abs(v.get<double>()) <= std::numeric_limits<float>::max();
        return fits ? "" : "value: expected a number, got " + (v.is_number() ? v.dump() : Got(v));
    }
    if (type == "string") return v.is_string() ? "" : "value: expected a string, got " + Got(v);
    return "type: expected \"int\", \"float\" or \"string\", got " + e[1].dump();
}
}  // namespace

bool CheckRecordingHeader(const json& h, std::string& error) {
    const auto fail = [&](const std::string& field, const std::string& problem) {
        error = "\"" + field + "\": " + problem;
        return false;
    };
    if (!h.is_object()) return fail("header", "expected an object, got " + Got(h));
    if (!h.contains("seed")) return fail("seed", "missing");
    if (!h["seed"].is_number_unsigned()) return fail("seed", "expected a whole number from 0, got " + Got(h["seed"]));
    for (const char* field : {"now", "scene"})
        if (h.contains(field) && !h[field].is_string()) return fail(field, "expected a string, got " + Got(h[field]));
    if (h.contains("scene") && h["scene"].get<std::string>().empty()) return fail("scene", "empty");
    if (h.contains("autopilot") && !h["autopilot"].is_boolean())
        return fail("autopilot", "expected true or false, got " + Got(h["autopilot"]));
    for (const char* field : {"runs", "frames"})
        if (h.contains(field) && !PositiveInt(h[field]))
            return fail(field, "expected a whole number from 1, got " + (h[field].is_number() ? h[field].dump() : Got(h[field])));
    if (h.contains("seconds")) {
        const json& s = h["seconds"];
        // Written as !(x > 0) so that NaN fails as well; 0 is refused, 1000000 is still accepted.
        if (!s.is_number() || !(s.get<double>() > 0) || s.get<double>() > OptionChecks::kMaxSeconds)
            return fail("seconds", "expected a number above 0, got " + (s.is_number() ? s.dump() : Got(s)));
    }
    if (!h.contains("prefs")) return fail("prefs", "missing");
    if (!h["prefs"].is_array()) return fail("prefs", "expected a list, got " + Got(h["prefs"]));
    // The index counts from 0: a bad key in the second entry is reported as "prefs": [1]: key: and
    // so on.
    for (size_t i = 0; i < h["prefs"].size(); ++i)
        if (std::string problem = CheckPref(h["prefs"][i]); !problem.empty())
            return fail("prefs", "[" + std::to_string(i) + "]: " + problem);
    return true;
}
