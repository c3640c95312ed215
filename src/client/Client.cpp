/*
 * Runs the game's main loop in a window, or steps it at a fixed rate in a hidden one to produce a
 * single picture. A frame gathers events into the pending input state, offers that state to the
 * overlay views, advances either the engine or a full-screen ad, then draws, swaps and updates the
 * audio. The window is opened before the renderer starts because GL calls need its context, and as
 * locals they are torn down in the reverse order.
 */
#include "client/Client.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cstdio>

#include "client/AudioMixer.h"
#include "client/Framebuffer.h"
#include "client/GameServicesScreens.h"
#include "client/GLWindow.h"
#include "client/InputCollector.h"
#include "client/PngWriter.h"
#include "client/Renderer.h"
#include "client/RatingSheetView.h"
#include "client/SystemSheets.h"
#include "client/TestAdView.h"
#include "platform/SandboxAdScreen.h"
#include "platform/AppFocus.h"
#include "platform/Application.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Texture2D.h"
#include "platform/Time.h"

namespace {
constexpr float kScreenshotStep = 1.0f / 60.0f;

// Draws into a framebuffer of its own, so the picture's size does not depend on the hidden window,
// and passes the bottom-up rows of ReadPixels straight to WriteBottomUp. RunClient turns a false
// result into exit code 1.
bool WriteScreenshot(Renderer& renderer, int width, int height, const std::string& path) {
    Framebuffer target;
    if (!target.Create(width, height)) {
        LogError("screenshot: no offscreen framebuffer");
        return false;
    }
    target.Bind();
    renderer.Render(width, height);
    const auto pixels = target.ReadPixels();
    Framebuffer::BindDefault();
    if (!PngWriter::WriteBottomUp(path, width, height, pixels)) {
        LogError("screenshot: cannot write " + path);
        return false;
    }
    Log("screenshot written: " + path);
    return true;
}
}  // namespace

int RunClient(const ClientOptions& options) {
    if (options.mobile) Application::isMobilePlatform = true;
    // Downloaded pictures keep their pixels so that they can be uploaded.
    Texture2D::keepPixels = true;
    const bool screenshot = !options.screenshotPath.empty();
    GLWindow window;
    GLWindow::Settings settings;
    settings.width = options.width;
    settings.height = options.height;
    settings.fullscreen = options.fullscreen && !screenshot;
    settings.hidden = screenshot;
    // Without vsync the frames before the picture run as fast as they can be computed.
    settings.vsync = !screenshot;
    if (!window.Open(settings)) {
        std::fprintf(stderr, "zelvo: %s\n", window.error().c_str());
        return 1;
    }
    Renderer renderer;
    if (!renderer.Init()) {
        std::fprintf(stderr, "zelvo: %s\n", renderer.error().c_str());
        return 1;
    }
    // A picture needs no sound; a machine without a device plays silently.
    AudioMixer mixer;
    if (!screenshot) mixer.Open();

    InputCollector input;
    Uint64 last = SDL_GetPerformanceCounter();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    bool running = true;
    while (running) {
        int ww = 0, wh = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(window.handle(), &ww, &wh);
        window.DrawableSize(dw, dh);
        // The requested picture size stands in for both sizes, whatever the hidden window reports.
        if (screenshot) ww = dw = options.width, wh = dh = options.height;
        input.BeginFrame(ww, wh, dw, dh);
        SDL_Event e;
        bool leftWindow = false, backInWindow = false;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) running = false;
            // The hidden screenshot window's focus says nothing about the player.
            if (e.type == SDL_WINDOWEVENT && !screenshot) {
                // Focus events count only when they change the known state: a loss is ignored
                // while the player is already away, a gain while they are not.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && !AppFocus::IsAway()) leftWindow = true;
                // The share sheet is drawn in our own window; only its buttons end it.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && AppFocus::IsAway() &&
                    AppFocus::Where() != AppFocus::Away::ShareSheet && AppFocus::Where() != AppFocus::Away::Ad)
                    backInWindow = true;
            }
            if (!screenshot) input.Handle(e);
        }
        if (!running) break;
        InputState& next = Input::Next();
        if (screenshot) {
            next.screenWidth = options.width;
            next.screenHeight = options.height;
        } else {
            next = input.state();
            // Set after the copy above, which replaces the whole state and would wipe these two
            // flags.
            next.leftGame = leftWindow;
            next.returnedToGame = backInWindow;
            TestAdView::HandleInput(next);
            SystemSheets::HandleInput(next);
            RatingSheetView::HandleInput(next);
            GameServicesScreens::HandleInput(next);
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        const float realDelta = static_cast<float>((now - last) / frequency);
        last = now;
        // With fixed steps the number of ticks depends on game time alone: a picture at 2 s takes
        // about 120 ticks on a slow or a fast machine.
        const float step = screenshot ? kScreenshotStep : realDelta;

        // A full-screen ad stops the game's frames, as on a phone; only the ad's clock runs.
        if (SandboxAdScreen::IsUp()) {
            // With watchAd set, Advance is not called here, so moving the ad's clock is left to
            // the callback.
            if (options.watchAd) options.watchAd(step);
            else SandboxAdScreen::Advance(step);
        } else {
            if (options.beforeTick) options.beforeTick();
            Engine::Get().Tick(step);
            renderer.Update(Time::deltaTime);
        }

        if (screenshot) {
            // The small margin absorbs the rounding error of summing many 1/60 steps, which could
            // otherwise cost one more frame.
            if (Time::unscaledTime + 1e-4f >= options.screenshotAfter)
                return WriteScreenshot(renderer, options.width, options.height, options.screenshotPath) ? 0 : 1;
        } else {
            Framebuffer::BindDefault();
            renderer.Render(dw, dh);
            window.Swap();
            // Runs after the tick, so sounds requested in this frame also start in it.
            mixer.Update();
        }
        // Tested after drawing, so the frame in which the game asks to quit is still finished.
        if (Application::quitRequested || (options.finished && options.finished())) running = false;
    }
    return 0;
}
