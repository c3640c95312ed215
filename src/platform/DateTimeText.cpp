/*
 * Converts calendar moments to a count of seconds from 1970-01-01 and back, so that adding to a
 * moment or measuring between two is integer arithmetic on one number. The calendar rules, leap
 * years included, come from std::chrono. Text has one fixed layout: parsing checks its shape
 * first, then reads digits at fixed offsets, then checks the ranges.
 */
#include "platform/DateTimeText.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {
constexpr int64_t kSecondsPerDay = 86400;
constexpr std::string_view kPattern = "00/00/0000 00:00:00";

// Days before 1970-01-01 come out negative. The month must be 1 to 12.
int64_t DaysFromCivil(const LocalDateTime& t) {
    using namespace std::chrono;
    const sys_days days{year{t.year} / month{static_cast<unsigned>(t.month)} / day{static_cast<unsigned>(t.day)}};
    return days.time_since_epoch().count();
}

int64_t ToSeconds(const LocalDateTime& t) {
    return DaysFromCivil(t) * kSecondsPerDay + t.hour * 3600 + t.minute * 60 + t.second;
}

// Floor division so that moments before the epoch land on the right day.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

LocalDateTime FromSeconds(int64_t total) {
    using namespace std::chrono;
    const int64_t days = FloorDiv(total, kSecondsPerDay);
    // Never negative, thanks to the floor: a total of -1 gives day -1 and rest 86399, which is
    // 1969-12-31 23:59:59.
    const int64_t rest = total - days * kSecondsPerDay;
    const year_month_day date{sys_days{std::chrono::days{days}}};
    return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day())), static_cast<int>(rest / 3600),
            static_cast<int>(rest / 60 % 60), static_cast<int>(rest % 60)};
}

// The caller must have checked that the range lies inside the text and holds only digits.
int Digits(std::string_view text, size_t at, size_t count) {
    int value = 0;
    for (size_t i = at; i < at + count; ++i) value = value * 10 + (text[i] - '0');
    return value;
}

// The range the stored text can hold: years of four digits.
const int64_t kFirstSecond = ToSeconds({1, 1, 1, 0, 0, 0});
const int64_t kLastSecond = ToSeconds({9999, 12, 31, 23, 59, 59});
}  // namespace

LocalDateTime LocalDateTime::AddHours(int64_t hours) const {
    const int64_t span = (kLastSecond - kFirstSecond) / 3600 + 1;
    // Clamped before multiplying, so a huge count cannot overflow. The span still reaches past
    // either end, where AddSeconds cuts it off.
    return AddSeconds(std::clamp(hours, -span, span) * 3600);
}

LocalDateTime LocalDateTime::AddSeconds(int64_t seconds) const {
    // Clamped, so that what is written can always be read back.
    const int64_t from = std::clamp(ToSeconds(*this), kFirstSecond, kLastSecond);
    // The bounds are the distances left to each end, so the sum cannot overflow; from the last
    // second, any positive step adds 0.
    return FromSeconds(std::clamp(seconds, kFirstSecond - from, kLastSecond - from) + from);
}

int64_t LocalDateTime::SecondsUntil(const LocalDateTime& later) const { return ToSeconds(later) - ToSeconds(*this); }

std::string FormatDateTime(const LocalDateTime& value) {
    char text[48];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", value.month, value.day, value.year, value.hour,
                  value.minute, value.second);
    return text;
}

std::optional<LocalDateTime> ParseDateTime(std::string_view text) {
    if (text.size() != kPattern.size()) return std::nullopt;
    for (size_t i = 0; i < kPattern.size(); ++i) {
        const bool digitExpected = kPattern[i] == '0';
        const bool isDigit = text[i] >= '0' && text[i] <= '9';
        if (digitExpected ? !isDigit : text[i] != kPattern[i]) return std::nullopt;
    }
    const LocalDateTime value{Digits(text, 6, 4), Digits(text, 0, 2), Digits(text, 3, 2),
                              Digits(text, 11, 2), Digits(text, 14, 2), Digits(text, 17, 2)};
    using namespace std::chrono;
    const year_month_day date{year{value.year}, month{static_cast<unsigned>(value.month)},
                              day{static_cast<unsigned>(value.day)}};
    // Chrono accepts year 0, hence the separate test; ok() refuses 02/29/2023 but takes
    // 02/29/2024.
    if (value.year < 1 || !date.ok()) return std::nullopt;
    // Upper bounds suffice, since bare digits cannot give a negative number.
    if (value.hour > 23 || value.minute > 59 || value.second > 59) return std::nullopt;
    return value;
}
