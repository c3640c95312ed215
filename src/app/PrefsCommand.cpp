#include "app/PrefsCommand.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <ostream>

#include "platform/Prefs.h"
#include "platform/TextFormat.h"

namespace {
std::string ValueText(const PrefValue& value) {
    if (const int* i = std::get_if<int>(&value)) return std::to_string(*i);
    if (const float* f = std::get_if<float>(&value)) return FormatFloat(*f);
    return std::get<std::string>(value);
}

nlohmann::json ValueJson(const PrefValue& value) {
    if (const int* i = std::get_if<int>(&value)) return *i;
    // Through the text form, so that 0.1 dumps as 0.1 and matches `prefs get`.
    if (const float* f = std::get_if<float>(&value)) {
        const std::string text = FormatFloat(*f);
        double number = 0;
        std::from_chars(text.data(), text.data() + text.size(), number);
        return number;
    }
    return std::get<std::string>(value);
}

std::optional<float> ParseFloat(const std::string& text) {
    float value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

// A value the file did not take is not saved, whatever memory holds: the caller must hear of it.
int Landed(const std::string& key, std::ostream& err) {
    PrefStore& store = Prefs::Store();
    if (store.Flush()) return 0;
    err << "prefs set: \"" << key << "\" was not saved: " << store.SaveProblem() << '\n';
    // A command that failed leaves the file as it was: nothing may land later behind its back.
    Prefs::Use(nullptr);
    return 1;
}
}  // namespace

int PrefsDump(std::ostream& out) {
    nlohmann::json dump = nlohmann::json::object();
    for (const PrefEntry& entry : Prefs::Store().Entries())
        dump[entry.key] = {{"type", PrefTypeName(entry.Type())}, {"value", ValueJson(entry.value)}};
    // Stored strings need not be UTF-8; replace bad bytes rather than throw.
    out << dump.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    return 0;
}

int PrefsGet(const std::string& key, std::ostream& out, std::ostream& err) {
    const auto value = Prefs::Store().Find(key);
    if (!value) {
        err << "prefs get: no key \"" << key << "\"\n";
        return 1;
    }
    out << ValueText(*value) << '\n';
    return 0;
}

int PrefsSet(const std::string& key, const std::string& type, const std::string& value, std::ostream& /*out*/,
             std::ostream& err) {
    if (type == "string") {
        Prefs::SetString(key, value);
        return Landed(key, err);
    }
    if (type == "int") {
        const auto parsed = TryParseInt(value);
        if (!parsed) {
            err << "prefs set: \"" << value << "\" is not an int\n";
            return 2;
        }
        Prefs::SetInt(key, *parsed);
        return Landed(key, err);
    }
    if (type == "float") {
        const auto parsed = ParseFloat(value);
        if (!parsed) {
            err << "prefs set: \"" << value << "\" is not a float\n";
            return 2;
        }
        Prefs::SetFloat(key, *parsed);
        return Landed(key, err);
    }
    err << "prefs set: unknown type \"" << type << "\" (int, float or string)\n";
    return 2;
}
