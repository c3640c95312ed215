/*
 * Builds validators for the command-line parser: each wraps a lambda that returns an empty string
 * for an accepted value or the error text for a refused one, plus a short label. The lambdas parse
 * the text only to judge it and leave it unchanged.
 */
#include "app/OptionChecks.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

CLI::Validator OptionChecks::Number(bool zeroAllowed, double max) {
    char limit[32];
    std::snprintf(limit, sizeof limit, "%.0f", max);
    const std::string range =
        zeroAllowed ? std::string("a number from 0 to ") + limit : std::string("a number above 0 and at most ") + limit;
    // The lambda captures by copy, since the validator is used after this function's locals are
    // gone.
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            char* end = nullptr;
            const double value = std::strtod(text.c_str(), &end);
            const bool inRange = zeroAllowed ? value >= 0 && value <= max : value > 0 && value <= max;
            // NaN fails every comparison, infinities the upper bound.
            if (text.empty() || *end != '\0' || !inRange) return "\"" + text + "\" is not " + range;
            return {};
        },
        zeroAllowed ? "0.." + std::string(limit) : "(0.." + std::string(limit) + "]");
}

CLI::Validator OptionChecks::Seed() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            uint64_t value = 0;
            const char* end = text.data() + text.size();
            const auto [ptr, ec] = std::from_chars(text.data(), end, value);
            // The form is judged before the size: 18446744073709551616 is read to its end and
            // fails only as out of range, while "-1" does not start with a digit and "12a" stops
            // at the a.
            if (text.empty() || ec == std::errc::invalid_argument || ptr != end)
                return "\"" + text + "\" is not a whole number from 0 to 18446744073709551615";
            if (ec == std::errc::result_out_of_range) return text + " is larger than 18446744073709551615";
            return {};
        },
        "0..2^64-1");
}

CLI::Validator OptionChecks::NonEmpty() {
    return CLI::Validator([](std::string& text) -> std::string { return text.empty() ? "empty value" : ""; },
                          "NONEMPTY");
}
