/*
 * Builds GL programs from shader text held in memory. Load puts the preamble for the current
 * context before both sources, compiles them, links them and keeps the program, or keeps the log
 * of the step that failed. Load, Use and Uniform need a current GL context.
 */
#include "client/Shader.h"

#include <epoxy/gl.h>

namespace {
unsigned Compile(GLenum stage, const std::string& source, std::string& error) {
    const unsigned s = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok) return s;
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string(stage == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + log;
    glDeleteShader(s);
    return 0;
}
}  // namespace

Shader::~Shader() {
    if (program_) glDeleteProgram(program_);
}

std::string Shader::Preamble(bool es) {
    // GLSL wants the version directive first, and ES fragment shaders have no default float
    // precision, so this text goes ahead of both sources.
    return es ? "#version 300 es\nprecision highp float;\nprecision mediump sampler2D;\n" : "#version 330 core\n";
}

bool Shader::ContextIsES() { return !epoxy_is_desktop_gl(); }

bool Shader::Load(std::string_view vertexSource, std::string_view fragmentSource) {
    const std::string pre = Preamble(ContextIsES());
    const unsigned vs = Compile(GL_VERTEX_SHADER, pre + std::string(vertexSource), error_);
    if (!vs) return false;
    const unsigned fs = Compile(GL_FRAGMENT_SHADER, pre + std::string(fragmentSource), error_);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // Deleting an attached shader just marks it; GL frees it along with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (ok) return true;
    char log[2048] = {};
    glGetProgramInfoLog(program_, sizeof log, nullptr, log);
    error_ = std::string("link: ") + log;
    glDeleteProgram(program_);
    // Zero keeps the destructor from deleting this program a second time.
    program_ = 0;
    return false;
}

void Shader::Use() const { glUseProgram(program_); }

int Shader::Uniform(const char* name) const { return glGetUniformLocation(program_, name); }
