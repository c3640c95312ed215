/*
 * Folds a frame's SDL events into one InputState. BeginFrame clears the edges and sets the scale,
 * then Handle takes each event, and state() is read afterwards. Held flags, the arrow keys and the
 * tracked finger last from frame to frame, and mouse and touch share PointerAt, Press and Release.
 */
#include "client/InputCollector.h"

#include <SDL2/SDL.h>

void InputCollector::BeginFrame(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
    state_.pointerPressed = state_.pointerReleased = false;
    state_.submitPressed = state_.cancelPressed = false;
    state_.wheel = 0;
    // A size of zero becomes 1 to keep the divisions below valid.
    windowWidth_ = windowWidth > 0 ? windowWidth : 1;
    windowHeight_ = windowHeight > 0 ? windowHeight : 1;
    scaleX_ = static_cast<float>(drawableWidth) / windowWidth_;
    scaleY_ = static_cast<float>(drawableHeight) / windowHeight_;
    state_.screenWidth = drawableWidth;
    state_.screenHeight = drawableHeight;
}

void InputCollector::PointerAt(float windowX, float windowY) {
    // Flips y in window units, then scales to drawable pixels: y 150 in a window 600 high with a
    // 1200 high drawable gives (600 - 150) * 2 = 900.
    state_.pointerPosition = {windowX * scaleX_, (windowHeight_ - windowY) * scaleY_};
}

void InputCollector::Press() {
    // Edges come only from a change of the held flag. A quick tap can set both edges in one frame,
    // and a release with nothing held sets none.
    if (!state_.pointerHeld) state_.pointerPressed = true;
    state_.pointerHeld = true;
}

void InputCollector::Release() {
    if (state_.pointerHeld) state_.pointerReleased = true;
    state_.pointerHeld = false;
}

void InputCollector::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            PointerAt(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches arrive as finger events; their synthesized mouse copies are ignored.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
            PointerAt(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            if (e.type == SDL_MOUSEBUTTONDOWN) Press();
            else Release();
            return;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
            const float notches = static_cast<float>(e.wheel.y);
            // Adds up, as several wheel events can arrive in one frame.
            state_.wheel += e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -notches : notches;
            return;
        }
        case SDL_FINGERDOWN:
            // The first finger down owns the pointer until it lifts; a negative finger_ means none
            // does.
            if (finger_ >= 0) return;
            finger_ = e.tfinger.fingerId;
            // SDL gives finger positions as fractions of the window, while PointerAt expects
            // window units.
            PointerAt(e.tfinger.x * windowWidth_, e.tfinger.y * windowHeight_);
            Press();
            return;
        case SDL_FINGERMOTION:
            if (e.tfinger.fingerId != finger_) return;
            PointerAt(e.tfinger.x * windowWidth_, e.tfinger.y * windowHeight_);
            return;
        case SDL_FINGERUP:
            if (e.tfinger.fingerId != finger_) return;
            finger_ = -1;
            PointerAt(e.tfinger.x * windowWidth_, e.tfinger.y * windowHeight_);
            Release();
            return;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = e.type == SDL_KEYDOWN;
            const SDL_Keycode k = e.key.keysym.sym;
            if (k == SDLK_RETURN || k == SDLK_KP_ENTER) {
                // Key repeat sends more key-down events while the key is held, and the held flag
                // keeps them from counting as new presses.
                if (down && !state_.submitHeld) state_.submitPressed = true;
                state_.submitHeld = down;
            } else if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) {
                if (down && !state_.cancelHeld) state_.cancelPressed = true;
                state_.cancelHeld = down;
            } else if (k == SDLK_LEFT) {
                left_ = down;
            } else if (k == SDLK_RIGHT) {
                right_ = down;
            }
            // Both arrows together give 0, and letting go of one brings back the other.
            state_.horizontal = (right_ ? 1.0f : 0.0f) - (left_ ? 1.0f : 0.0f);
            return;
        }
        case SDL_WINDOWEVENT:
            // Keys and buttons held while the window loses focus never report their release.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                left_ = right_ = false;
                state_.horizontal = 0;
                state_.submitHeld = state_.cancelHeld = false;
                Release();
            }
            return;
        default:
            return;
    }
}
