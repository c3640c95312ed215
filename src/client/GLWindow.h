#pragma once
#include <string>

struct SDL_Window;

// An SDL window with an OpenGL 3.3 core context. Hidden windows serve offscreen rendering
// (tests, screenshots); with no display, SDL's offscreen driver gives an EGL context.
class GLWindow {
public:
    struct Settings {
        int width = 1280, height = 720;
        bool fullscreen = false;
        bool hidden = false;
        bool vsync = true;
        // OpenGL ES 3.0 instead of desktop 3.3 core: the phone build's context.
        bool es = false;
        std::string title = "Zelvo Pursuit";
    };

    GLWindow() = default;
    ~GLWindow();
    GLWindow(const GLWindow&) = delete;
    GLWindow& operator=(const GLWindow&) = delete;

    // False (and the reason in error()) when no window or context could be made.
    bool Open(const Settings& settings);
    void Close();
    const std::string& error() const { return error_; }

    SDL_Window* handle() const { return window_; }
    void DrawableSize(int& width, int& height) const;
    void Swap();
    // Makes this window's context the current one again (after another window was used).
    void MakeCurrent();

    // Chooses the offscreen video driver when there is no display, unless one was asked for.
    static void PreferOffscreenWithoutDisplay();
    // One hidden context of the given size for the whole process (tests, benchmarks); made on
    // first use, nullptr when none can be made here.
    static GLWindow* SharedHidden(int width, int height);

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool ownsVideo_ = false;
    std::string error_;
};
