/*
 * Turns numbers into text and back, and fills numbered holes in patterns. FormatText relies on
 * TryParseInt twice: to read the index of a hole, and to decide whether an argument is an integer
 * that may be padded. Bad input raises no error: the parser returns nullopt, and a hole that
 * cannot be filled stays in the output as written.
 */
#include "platform/TextFormat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

std::string FormatFloat(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    // Also catches negative zero, which printf would write as "-0".
    if (v == 0) return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(v));
    std::string s = buf;
    // Split off an exponent, trim zeros of the mantissa, rebuild with a two-digit exponent.
    std::string exp;
    if (auto e = s.find('E'); e != std::string::npos) {
        exp = s.substr(e);
        s = s.substr(0, e);
    }
    // Only digits after a point may be trimmed; without this test "100" would shrink to "1".
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
    }
    if (exp.empty()) return s;
    // exp is "E", a sign, then digits: "E-05" gives '-' and 5, which is written back as "E-05".
    const char sign = exp[1];
    int digits = std::atoi(exp.c_str() + 2);
    char ebuf[16];
    std::snprintf(ebuf, sizeof ebuf, "E%c%02d", sign, digits);
    return s + ebuf;
}

namespace {
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
}  // namespace

std::optional<int> TryParseInt(std::string_view text) {
    size_t i = 0, n = text.size();
    while (i < n && IsSpace(text[i])) ++i;
    while (n > i && IsSpace(text[n - 1])) --n;
    if (i == n) return std::nullopt;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
    }
    if (i == n) return std::nullopt;
    long long value = 0;
    for (; i < n; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Allows one past the int maximum so that -2147483648 gets through; the range check after
        // the sign is applied rejects +2147483648. Stopping here also keeps long digit strings
        // from overflowing value.
        if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min()) return std::nullopt;
    return static_cast<int>(value);
}

std::string FormatText(std::string_view pattern, const std::vector<std::string>& args) {
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '{' && i + 1 < pattern.size() && pattern[i + 1] == '{') { out += '{'; ++i; continue; }
        if (c == '}' && i + 1 < pattern.size() && pattern[i + 1] == '}') { out += '}'; ++i; continue; }
        if (c != '{') { out += c; continue; }
        const size_t close = pattern.find('}', i);
        // A hole that is never closed ends the work: the rest of the pattern is copied as it
        // stands.
        if (close == std::string_view::npos) { out += pattern.substr(i); break; }
        std::string_view hole = pattern.substr(i + 1, close - i - 1);
        std::string_view format;
        if (auto colon = hole.find(':'); colon != std::string_view::npos) {
            format = hole.substr(colon + 1);
            hole = hole.substr(0, colon);
        }
        const auto index = TryParseInt(hole);
        if (!index || *index < 0 || static_cast<size_t>(*index) >= args.size()) {
            out += pattern.substr(i, close - i + 1);
        } else {
            std::string value = args[*index];
            const bool zeros = !format.empty() && format.find_first_not_of('0') == std::string_view::npos;
            // Padding counts digits without the sign: "-5" with format "00" becomes "-05". Any
            // other format, or an argument that is no integer, leaves the value unchanged.
            if (zeros && TryParseInt(value)) {
                const bool neg = !value.empty() && value[0] == '-';
                std::string digits = neg ? value.substr(1) : value;
                while (digits.size() < format.size()) digits.insert(digits.begin(), '0');
                value = (neg ? "-" : "") + digits;
            }
            out += value;
        }
        // The loop's own increment then steps past the closing brace.
        i = close;
    }
    return out;
}

std::string FormatText(std::string_view pattern, int a0) { return FormatText(pattern, {std::to_string(a0)}); }
std::string FormatText(std::string_view pattern, int a0, int a1) {
    return FormatText(pattern, {std::to_string(a0), std::to_string(a1)});
}
std::string FormatText(std::string_view pattern, int a0, int a1, int a2) {
    return FormatText(pattern, {std::to_string(a0), std::to_string(a1), std::to_string(a2)});
}
