#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include "client/GLWindow.h"
#include "client/Renderer.h"
#include "client/Shader.h"

namespace {
// A small hidden window of its own, desktop or ES, for the test's lifetime.
bool OpenSmall(GLWindow& window, bool es) {
    GLWindow::Settings s;
    s.width = 64;
    s.height = 64;
    s.hidden = true;
    s.vsync = false;
    s.es = es;
    return window.Open(s);
}

TEST(Shader, PreambleNamesTheLanguageVersion) {
    EXPECT_EQ(Shader::Preamble(false).rfind("#version 330 core\n", 0), 0u);
    EXPECT_EQ(Shader::Preamble(true).rfind("#version 300 es\n", 0), 0u);
    EXPECT_NE(Shader::Preamble(true).find("precision highp float;"), std::string::npos);
}

// The phone build's path: every shader of the client compiles and links as GLSL ES 3.00.
TEST(Shader, EveryShaderBuildsUnderOpenGLES) {
    GLWindow window;
    if (!OpenSmall(window, true)) GTEST_SKIP() << window.error();
    ASSERT_TRUE(Shader::ContextIsES());
    Renderer renderer;
    EXPECT_TRUE(renderer.Init()) << renderer.error();
}

TEST(Shader, ACompileErrorIsReported) {
    GLWindow window;
    if (!OpenSmall(window, false)) GTEST_SKIP() << window.error();
    Shader bad;
    EXPECT_FALSE(bad.Load("void main() { gl_Position = vec4(0.0); }", "void main() { undefined(); }"));
    EXPECT_NE(bad.error().find("fragment"), std::string::npos);
}
}  // namespace
