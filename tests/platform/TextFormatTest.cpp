/*
 * Tables of inputs and expected results for the text helpers: printing floats, parsing a whole
 * string as an int, and filling numbered holes in a format.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/TextFormat.h"

TEST(FormatFloatTest, DefaultTextForm) {
    struct Case { float v; const char* text; };
    // At most seven significant digits are kept. 1234567.8 still fits as 1234568, while 12345678
    // turns to an exponent, as does 0.00001 but not 0.0001.
    for (const Case& c : {Case{10, "10"}, Case{7.5f, "7.5"}, Case{0, "0"}, Case{-2.25f, "-2.25"}, Case{0.1f, "0.1"},
                          Case{1.0f / 3, "0.3333333"}, Case{123456.7f, "123456.7"}, Case{1234567.8f, "1234568"},
                          Case{12345678, "1.234568E+07"}, Case{0.0001f, "0.0001"}, Case{0.00001f, "1E-05"},
                          Case{100, "100"}, Case{0.45f, "0.45"}}) {
        EXPECT_EQ(FormatFloat(c.v), c.text) << c.v;
    }
}

TEST(TryParseIntTest, AcceptsWhatTheGameTextsHold) {
    struct Case { const char* text; std::optional<int> value; };
    // White space around the number is accepted, but not inside it. One past the largest int gives
    // no value rather than wrapping.
    for (const Case& c : {Case{"42", 42}, Case{"  -7 ", -7}, Case{"+3", 3}, Case{"\t12\n", 12},
                          Case{"2147483647", 2147483647}, Case{"-2147483648", std::numeric_limits<int>::min()},
                          Case{"2147483648", std::nullopt}, Case{"", std::nullopt}, Case{"  ", std::nullopt},
                          Case{"1.5", std::nullopt}, Case{"12a", std::nullopt}, Case{"- 1", std::nullopt},
                          Case{"+-1", std::nullopt}, Case{"abc", std::nullopt}, Case{"1 2", std::nullopt}}) {
        EXPECT_EQ(TryParseInt(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(FormatTextTest, FillsHolesAndPadsWithZeros) {
    EXPECT_EQ(FormatText("{0}/3", 2), "2/3");
    EXPECT_EQ(FormatText("{0:00}:{1:00}", 5, 7), "05:07");
    // The zeros set a least width, so 100 keeps its three digits.
    EXPECT_EQ(FormatText("{0:00}:{1:00}:{2:00}", 23, 59, 100), "23:59:100");
    EXPECT_EQ(FormatText("{1} before {0}", {"b", "a"}), "a before b");
    EXPECT_EQ(FormatText("{{0}} and {0}", 1), "{0} and 1");
    // A hole without a matching argument stays in the text.
    EXPECT_EQ(FormatText("{3}", 1), "{3}");
}
