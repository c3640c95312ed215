#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The float default text form: up to 7 significant digits, "." as decimal point,
// no trailing zeros (10 -> "10", 7.5 -> "7.5", 1e-5 -> "1E-05").
std::string FormatFloat(float v);

// Accepts what a C#-style integer parse accepts: surrounding white space, one sign,
// decimal digits, 32-bit range.
std::optional<int> TryParseInt(std::string_view text);

// Fills "{0}", "{1:00}" style holes; a format after ":" made of zeros pads integers.
std::string FormatText(std::string_view pattern, const std::vector<std::string>& args);
std::string FormatText(std::string_view pattern, int arg0);
std::string FormatText(std::string_view pattern, int arg0, int arg1);
std::string FormatText(std::string_view pattern, int arg0, int arg1, int arg2);
