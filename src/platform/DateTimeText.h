#pragma once
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A local wall-clock moment at second resolution, with no time zone. Arithmetic is pure
// calendar arithmetic: no daylight-saving correction, and results stay within the years
// 1 to 9999 that the stored text can hold.
struct LocalDateTime {
    int year = 1;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;

    LocalDateTime AddHours(int64_t hours) const;
    LocalDateTime AddSeconds(int64_t seconds) const;
    // Seconds from this moment to `later` (negative when `later` is earlier).
    int64_t SecondsUntil(const LocalDateTime& later) const;

    auto operator<=>(const LocalDateTime&) const = default;
};

// The one stored form: "MM/dd/yyyy HH:mm:ss", zero-padded, 24-hour clock.
std::string FormatDateTime(const LocalDateTime& value);
// Accepts exactly the stored form with valid field ranges; anything else is "no date".
std::optional<LocalDateTime> ParseDateTime(std::string_view text);
