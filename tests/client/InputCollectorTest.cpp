/*
 * Feeds hand-built SDL events into an InputCollector and checks the per-frame input state it makes
 * of them. A test opens a frame with BeginFrame, which takes the window size in points and then
 * the drawable size in pixels, hands over events with Handle and reads the result through state().
 * No window is opened here, so the result hangs on the events passed in and their order. A second
 * BeginFrame ends one-frame signals such as presses, releases and wheel movement, while held keys
 * carry over.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "client/InputCollector.h"

namespace {
// SDL_Event is a union, so the position and device id must go into the member that matches the
// type. Whatever is not a motion is filled in as a left-button event.
SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        e.button.which = which;
    }
    return e;
}
SDL_Event Key(Uint32 type, SDL_Keycode k) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    return e;
}

TEST(InputCollector, PointerFlipsToABottomLeftOriginInDrawablePixels) {
    InputCollector in;
    // A high-density window: 640 x 360 points, 1280 x 720 pixels.
    in.BeginFrame(640, 360, 1280, 720);
    in.Handle(Mouse(SDL_MOUSEMOTION, 100, 60));
    // The scale is 1280 / 640 = 2, so x is 100 * 2 = 200. The y of 60 * 2 = 120 from the top
    // becomes 720 - 120 = 600 from the bottom.
    EXPECT_EQ(in.state().pointerPosition, Vector2(200, 600));
    EXPECT_EQ(in.state().screenWidth, 1280);
    EXPECT_EQ(in.state().screenHeight, 720);
}

TEST(InputCollector, PressAndReleaseInOneFrameBothCount) {
    InputCollector in;
    in.BeginFrame(1280, 720, 1280, 720);
    in.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
    in.Handle(Mouse(SDL_MOUSEBUTTONUP, 10, 10));
    EXPECT_TRUE(in.state().pointerPressed);
    EXPECT_TRUE(in.state().pointerReleased);
    EXPECT_FALSE(in.state().pointerHeld);
    in.BeginFrame(1280, 720, 1280, 720);
    EXPECT_FALSE(in.state().pointerPressed) << "edges last one frame";
    EXPECT_FALSE(in.state().pointerReleased);
}

TEST(InputCollector, WheelNotchesAddUpWithinAFrameAndLastOneFrame) {
    InputCollector in;
    in.BeginFrame(1280, 720, 1280, 720);
    for (auto [y, direction] : {std::pair{-1, SDL_MOUSEWHEEL_NORMAL}, {-2, SDL_MOUSEWHEEL_NORMAL}, {-1, SDL_MOUSEWHEEL_FLIPPED}}) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = y;
        e.wheel.direction = direction;
        in.Handle(e);
    }
    // A flipped device reports the other way round: its -1 is a notch away from the player.
    EXPECT_FLOAT_EQ(in.state().wheel, -2);
    in.BeginFrame(1280, 720, 1280, 720);
    EXPECT_FLOAT_EQ(in.state().wheel, 0);
}

TEST(InputCollector, TouchIsThePrimaryPointerAndItsMouseCopyIsIgnored) {
    InputCollector in;
    in.BeginFrame(1000, 500, 1000, 500);
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.fingerId = 3;
    f.tfinger.x = 0.25f;
    f.tfinger.y = 0.2f;
    in.Handle(f);
    // SDL marks mouse events it makes from touches with SDL_TOUCH_MOUSEID. If this one counted,
    // the hold would end while the finger is still down.
    in.Handle(Mouse(SDL_MOUSEBUTTONUP, 900, 10, SDL_TOUCH_MOUSEID));
    EXPECT_TRUE(in.state().pointerHeld);
    // Finger positions are fractions of the window: 0.25 * 1000 = 250, and 0.2 * 500 = 100 from
    // the top is 400 from the bottom.
    EXPECT_EQ(in.state().pointerPosition, Vector2(250, 400));
    f.type = SDL_FINGERUP;
    in.Handle(f);
    EXPECT_FALSE(in.state().pointerHeld);
    EXPECT_TRUE(in.state().pointerReleased);
}

TEST(InputCollector, KeysMapToSubmitCancelAndHorizontal) {
    InputCollector in;
    in.BeginFrame(1280, 720, 1280, 720);
    in.Handle(Key(SDL_KEYDOWN, SDLK_RETURN));
    in.Handle(Key(SDL_KEYDOWN, SDLK_ESCAPE));
    in.Handle(Key(SDL_KEYDOWN, SDLK_LEFT));
    EXPECT_TRUE(in.state().submitPressed);
    EXPECT_TRUE(in.state().cancelPressed);
    EXPECT_FLOAT_EQ(in.state().horizontal, -1);
    in.Handle(Key(SDL_KEYDOWN, SDLK_RIGHT));
    EXPECT_FLOAT_EQ(in.state().horizontal, 0) << "both arrows cancel out";
    in.Handle(Key(SDL_KEYUP, SDLK_LEFT));
    EXPECT_FLOAT_EQ(in.state().horizontal, 1);
    in.BeginFrame(1280, 720, 1280, 720);
    // Key does not set the event's repeat flag, so the collector must tell from its own held state
    // that Return never came up.
    in.Handle(Key(SDL_KEYDOWN, SDLK_RETURN));
    EXPECT_FALSE(in.state().submitPressed) << "key repeat is no new press";
    EXPECT_TRUE(in.state().submitHeld);
}

TEST(InputCollector, LosingFocusReleasesWhatWasHeld) {
    InputCollector in;
    in.BeginFrame(1280, 720, 1280, 720);
    in.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
    in.Handle(Key(SDL_KEYDOWN, SDLK_RIGHT));
    SDL_Event w{};
    w.type = SDL_WINDOWEVENT;
    w.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // No button-up or key-up is sent, so this event alone has to clear both holds.
    in.Handle(w);
    EXPECT_FALSE(in.state().pointerHeld);
    EXPECT_FLOAT_EQ(in.state().horizontal, 0);
}
}  // namespace
