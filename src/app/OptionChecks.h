#pragma once
#include <CLI/CLI.hpp>

// Checks of command-line values beyond what the parser's own conversions catch:
// NaN and infinities, values too large for their use, wrapped seeds, empty texts.
struct OptionChecks {
    // Game time longer than this (about eleven days) is never a test or a session.
    static constexpr double kMaxSeconds = 1e6;

    // A finite number above 0 (from 0 when `zeroAllowed`) and at most `max`.
    static CLI::Validator Number(bool zeroAllowed, double max);
    // Decimal digits only, within 0 .. 2^64 - 1.
    static CLI::Validator Seed();
    static CLI::Validator NonEmpty();
};
