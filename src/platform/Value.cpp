/*
 * Converts the held value to whichever type the caller asks for, testing the alternatives in turn.
 * No conversion reports failure: an empty value gives false, 0 or an empty string.
 */
#include "platform/Value.h"

#include <cmath>

#include "platform/Math.h"
#include "platform/TextFormat.h"

bool Value::AsBool() const {
    if (auto b = std::get_if<bool>(&v_)) return *b;
    if (auto i = std::get_if<int>(&v_)) return *i != 0;
    if (auto f = std::get_if<float>(&v_)) return *f != 0;
    // Only these two spellings count as true: the text "1" gives false, although the int 1 gives
    // true.
    if (auto s = std::get_if<std::string>(&v_)) return *s == "true" || *s == "True";
    return false;
}

int Value::AsInt() const {
    if (auto i = std::get_if<int>(&v_)) return *i;
    if (auto f = std::get_if<float>(&v_)) return Mathf::RoundToInt(*f);
    if (auto b = std::get_if<bool>(&v_)) return *b ? 1 : 0;
    // Text that does not parse gives 0, so a caller cannot tell it from "0".
    if (auto s = std::get_if<std::string>(&v_)) return TryParseInt(*s).value_or(0);
    return 0;
}

float Value::AsFloat() const {
    if (auto f = std::get_if<float>(&v_)) return *f;
    if (auto i = std::get_if<int>(&v_)) return static_cast<float>(*i);
    if (auto b = std::get_if<bool>(&v_)) return *b ? 1.0f : 0.0f;
    return 0;
}

std::string Value::AsString() const {
    if (auto s = std::get_if<std::string>(&v_)) return *s;
    if (auto i = std::get_if<int>(&v_)) return std::to_string(*i);
    if (auto f = std::get_if<float>(&v_)) return FormatFloat(*f);
    // Capitalised, and AsBool reads both words back to the same value.
    if (auto b = std::get_if<bool>(&v_)) return *b ? "True" : "False";
    return {};
}
