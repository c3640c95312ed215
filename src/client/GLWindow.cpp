/*
 * Owns an SDL window, its GL context and one start of SDL's video subsystem. Open acquires video,
 * window and context in that order, and a failure after the first step goes through Close, which
 * releases whatever exists in reverse. The GL attributes are set between starting video and
 * creating the window, because SDL applies them at creation.
 */
#include "client/GLWindow.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>

GLWindow::~GLWindow() { Close(); }

void GLWindow::PreferOffscreenWithoutDisplay() {
    if (std::getenv("SDL_VIDEODRIVER")) return;
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) return;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
}

GLWindow* GLWindow::SharedHidden(int width, int height) {
    // The initializer runs once per process, so a failure is remembered as nullptr and later calls
    // get the first window whatever size they ask for. The window is kept until the process ends.
    static GLWindow* window = [&] {
        auto* w = new GLWindow();
        Settings s;
        s.width = width;
        s.height = height;
        s.hidden = true;
        s.vsync = false;
        if (!w->Open(s)) {
            std::fprintf(stderr, "no GL context: %s\n", w->error().c_str());
            delete w;
            return static_cast<GLWindow*>(nullptr);
        }
        return w;
    }();
    return window;
}

bool GLWindow::Open(const Settings& settings) {
    Close();
    // Has to come before video starts, which is when SDL reads the driver variable.
    PreferOffscreenWithoutDisplay();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error_ = std::string("video: ") + SDL_GetError();
        return false;
    }
    ownsVideo_ = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        settings.es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, settings.es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               settings.width, settings.height, flags);
    if (!window_) {
        // The message is copied before Close, whose own SDL calls could replace it.
        error_ = std::string("window: ") + SDL_GetError();
        Close();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error_ = std::string(settings.es ? "OpenGL ES 3.0 context: " : "OpenGL 3.3 context: ") + SDL_GetError();
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // Adaptive vsync first; plain vsync when the driver lacks it.
    if (settings.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!settings.vsync) SDL_GL_SetSwapInterval(0);
    return true;
}

void GLWindow::Close() {
    // The context goes before the window it was made for. Clearing each member lets Open and the
    // destructor call Close at any stage.
    if (context_) SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    // SDL counts subsystem starts, so this gives back only this window's own and leaves another
    // window's video running.
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ownsVideo_ = false;
}

void GLWindow::DrawableSize(int& width, int& height) const {
    width = height = 0;
    // Drawable pixels can outnumber window units on a high-DPI screen: 1280 units at scale 2 are
    // 2560 pixels. Without a window both stay 0.
    if (window_) SDL_GL_GetDrawableSize(window_, &width, &height);
}

void GLWindow::Swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

void GLWindow::MakeCurrent() {
    if (window_ && context_) SDL_GL_MakeCurrent(window_, context_);
}
