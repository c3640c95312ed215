#pragma once
#include <string>
#include <variant>

// The one boxed argument of a call by name.
class Value {
public:
    Value() = default;
    Value(bool v) : v_(v) {}
    Value(int v) : v_(v) {}
    Value(float v) : v_(v) {}
    Value(double v) : v_(static_cast<float>(v)) {}
    Value(const char* v) : v_(std::string(v)) {}
    Value(std::string v) : v_(std::move(v)) {}

    bool IsNone() const { return std::holds_alternative<std::monostate>(v_); }
    bool IsString() const { return std::holds_alternative<std::string>(v_); }
    bool AsBool() const;
    // A float handed to an int operation is rounded to the nearest integer (halves to even).
    int AsInt() const;
    float AsFloat() const;
    std::string AsString() const;

    bool operator==(const Value&) const = default;

private:
    std::variant<std::monostate, bool, int, float, std::string> v_;
};
