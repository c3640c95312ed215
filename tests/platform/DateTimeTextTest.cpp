/*
 * Checks the date and time text in both directions and the calendar arithmetic behind it. Most
 * arithmetic results are compared as formatted text, so those tests rely on FormatDateTime, which
 * the first test pins down with literal strings. Parsing is strict: it accepts the one pattern
 * that formatting writes and only real calendar dates. Sums that would leave years 1 to 9999 stop
 * at the nearest end.
 */
#include "platform/DateTimeText.h"

#include <gtest/gtest.h>

namespace {

TEST(DateTimeText, FormatsZeroPaddedMonthFirstWithA24HourClock) {
    EXPECT_EQ(FormatDateTime({2021, 3, 7, 14, 5, 9}), "03/07/2021 14:05:09");
    // A year below 1000 is padded to four digits, which the fixed-width parser needs.
    EXPECT_EQ(FormatDateTime({987, 12, 31, 0, 0, 0}), "12/31/0987 00:00:00");
    EXPECT_EQ(FormatDateTime({2020, 1, 1, 23, 59, 59}), "01/01/2020 23:59:59");
}

TEST(DateTimeText, ParseGivesBackWhatFormatWrote) {
    // The samples include a leap day and both ends of the range, year 1 and year 9999.
    for (const LocalDateTime t : {LocalDateTime{2021, 3, 7, 14, 5, 9}, LocalDateTime{2024, 2, 29, 0, 0, 0},
                                  LocalDateTime{1, 1, 1, 0, 0, 0}, LocalDateTime{9999, 12, 31, 23, 59, 59}}) {
        const auto parsed = ParseDateTime(FormatDateTime(t));
        ASSERT_TRUE(parsed) << FormatDateTime(t);
        EXPECT_EQ(*parsed, t);
    }
}

TEST(DateTimeText, ParseRejectsEverythingButTheExactPattern) {
    // The first texts break the shape of the pattern; those from month 13 on have the right shape
    // but a value that does not exist.
    for (const char* text : {
             "",
             "3/07/2021 14:05:09",      // single-digit month
             "03/7/2021 14:05:09",      // single-digit day
             "03/07/2021 4:05:09",      // single-digit hour
             "03/07/21 14:05:09",       // two-digit year
             "03/07/2021 14:05",        // no seconds
             "03/07/2021 14:05:09 ",    // trailing space
             " 03/07/2021 14:05:09",    // leading space
             "03/07/2021 14:05:09.5",   // fraction
             "03/07/2021 02:05:09 PM",  // AM/PM marker
             "03/07/2021T14:05:09",     // other separator
             "03-07-2021 14:05:09",
             "2021/03/07 14:05:09",
             "+3/07/2021 14:05:09",
             "13/07/2021 14:05:09",  // month 13
             "00/07/2021 14:05:09",
             "03/00/2021 14:05:09",
             "04/31/2021 14:05:09",
             "02/29/2021 14:05:09",  // not a leap year
             "02/29/1900 14:05:09",
             "03/07/0000 14:05:09",
             "03/07/2021 24:00:00",
             "03/07/2021 14:60:09",
             "03/07/2021 14:05:60",
         }) {
        EXPECT_FALSE(ParseDateTime(text)) << '"' << text << '"';
    }
    // The explicit length of 20 takes in the NUL after the 19 valid characters. Passed as a plain
    // literal, the text would end at the NUL and parse.
    EXPECT_FALSE(ParseDateTime(std::string_view("03/07/2021 14:05:09\0", 20)));
}

TEST(DateTimeText, LeapDaysParseInLeapYearsOnly) {
    EXPECT_TRUE(ParseDateTime("02/29/2020 12:00:00"));
    // 2000 divides by 400 and is a leap year; 2100 divides by 100 but not by 400 and is not.
    EXPECT_TRUE(ParseDateTime("02/29/2000 12:00:00"));
    EXPECT_FALSE(ParseDateTime("02/29/2100 12:00:00"));
}

TEST(DateTimeText, AddingHoursCarriesOverDayMonthAndYearEnds) {
    // From 22:30:15 on the last day of 2020, 38 hours are one day plus 14 hours, which passes
    // midnight again and gives January 2 at 12:30:15. Going back 24 * 366 hours lands on the same
    // date in 2019, since 2020 has 366 days.
    const LocalDateTime firstRun{2020, 12, 31, 22, 30, 15};
    const struct {
        int64_t hours;
        const char* expected;
    } cases[] = {
        {0, "12/31/2020 22:30:15"},  {5, "01/01/2021 03:30:15"},   {24, "01/01/2021 22:30:15"},
        {38, "01/02/2021 12:30:15"}, {72, "01/03/2021 22:30:15"},  {-24 * 366, "12/31/2019 22:30:15"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatDateTime(firstRun.AddHours(c.hours)), c.expected) << c.hours;
}

TEST(DateTimeText, AddingCrossesLeapDaysAndMonthLengths) {
    EXPECT_EQ(FormatDateTime(LocalDateTime{2024, 2, 28, 23, 0, 0}.AddHours(1)), "02/29/2024 00:00:00");
    EXPECT_EQ(FormatDateTime(LocalDateTime{2024, 2, 29, 23, 0, 0}.AddHours(1)), "03/01/2024 00:00:00");
    EXPECT_EQ(FormatDateTime(LocalDateTime{2023, 2, 28, 23, 0, 0}.AddHours(1)), "03/01/2023 00:00:00");
    EXPECT_EQ(FormatDateTime(LocalDateTime{2021, 4, 30, 23, 59, 59}.AddSeconds(1)), "05/01/2021 00:00:00");
    EXPECT_EQ(FormatDateTime(LocalDateTime{2021, 3, 1, 0, 0, 0}.AddSeconds(-1)), "02/28/2021 23:59:59");
    // No daylight-saving correction: the local wall time just moves by the hours added.
    EXPECT_EQ(FormatDateTime(LocalDateTime{2021, 3, 28, 1, 30, 0}.AddHours(1)), "03/28/2021 02:30:00");
}

TEST(DateTimeText, DifferenceAndOrderFollowTheCalendar) {
    const LocalDateTime a{2020, 12, 31, 22, 30, 15};
    const LocalDateTime b{2021, 1, 1, 3, 30, 15};
    // The result is signed: positive when the argument is later than the object.
    EXPECT_EQ(a.SecondsUntil(b), 5 * 3600);
    EXPECT_EQ(b.SecondsUntil(a), -5 * 3600);
    EXPECT_EQ(a.SecondsUntil(a.AddSeconds(123456789)), 123456789);
    // February 28 to March 1 is two days here because 2024 has a February 29.
    EXPECT_EQ((LocalDateTime{2024, 2, 28, 0, 0, 0}.SecondsUntil({2024, 3, 1, 0, 0, 0})), 2 * 86400);
    EXPECT_LT(a, b);
    // The larger unit decides: January 31 comes before February 1 although its day and hour are
    // higher.
    EXPECT_LT((LocalDateTime{2021, 1, 31, 23, 59, 59}), (LocalDateTime{2021, 2, 1, 0, 0, 0}));
    EXPECT_GT((LocalDateTime{2021, 1, 1, 0, 0, 1}), (LocalDateTime{2021, 1, 1, 0, 0, 0}));
    EXPECT_EQ(a, (LocalDateTime{2020, 12, 31, 22, 30, 15}));
}

}  // namespace

namespace {

// Whatever the arithmetic asks, the result is one the stored text holds and the parser reads.
TEST(DateTimeText, ArithmeticStopsAtTheEndsOfTheStoredRange) {
    const LocalDateTime last{9999, 12, 31, 23, 59, 59};
    const LocalDateTime first{1, 1, 1, 0, 0, 0};
    // Hours are added first and seconds second, and a zero leaves the time as it is. From 22:30:15
    // on the last day, 1 hour still fits and gives 23:30:15, while 72 hours stop at 23:59:59.
    // INT64_MAX hours would overflow 64 bits if turned into seconds unchecked, so the limit has to
    // hold before that multiplication.
    const struct {
        LocalDateTime from;
        int64_t hours;
        int64_t seconds;
        const char* expected;
    } cases[] = {
        {{9999, 12, 31, 22, 30, 15}, 72, 0, "12/31/9999 23:59:59"},
        {{9999, 12, 31, 22, 30, 15}, 1, 0, "12/31/9999 23:30:15"},
        {last, 0, 1, "12/31/9999 23:59:59"},
        {first, 0, -1, "01/01/0001 00:00:00"},
        {first, -24, 0, "01/01/0001 00:00:00"},
        {{2021, 3, 7, 14, 5, 9}, INT64_MAX, 0, "12/31/9999 23:59:59"},
        {{2021, 3, 7, 14, 5, 9}, INT64_MIN, 0, "01/01/0001 00:00:00"},
        {{2021, 3, 7, 14, 5, 9}, 0, INT64_MAX, "12/31/9999 23:59:59"},
        {{2021, 3, 7, 14, 5, 9}, 0, INT64_MIN, "01/01/0001 00:00:00"},
    };
    for (const auto& c : cases) {
        const std::string text = FormatDateTime(c.from.AddHours(c.hours).AddSeconds(c.seconds));
        EXPECT_EQ(text, c.expected) << c.hours << " h " << c.seconds << " s";
        EXPECT_TRUE(ParseDateTime(text)) << text;
    }
}

}  // namespace
