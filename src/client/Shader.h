#pragma once
#include <string>
#include <string_view>

// A linked GL program. Sources carry no version line: the one for the running GL is put
// in front at load, so the same text compiles as GLSL 3.30 core and GLSL ES 3.00.
class Shader {
public:
    Shader() = default;
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    // False (and the compiler's log in error()) when a stage fails.
    bool Load(std::string_view vertexSource, std::string_view fragmentSource);
    void Use() const;
    unsigned id() const { return program_; }
    int Uniform(const char* name) const;
    const std::string& error() const { return error_; }

    // The preamble for desktop GL or GL ES.
    static std::string Preamble(bool es);
    // True when the current context is GL ES.
    static bool ContextIsES();

private:
    unsigned program_ = 0;
    std::string error_;
};
