#pragma once
#include "platform/Input.h"

union SDL_Event;

// Turns SDL events into the engine's per-frame input: mouse button 0 or a touch is the
// primary pointer (pixels, origin bottom left), the wheel scrolls, Enter is "Submit", Esc
// "Cancel", the arrow keys "Horizontal".
class InputCollector {
public:
    // Call once per frame before the events; clears the within-frame edges.
    void BeginFrame(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);
    void Handle(const SDL_Event& event);
    // The state for the engine's next tick.
    const InputState& state() const { return state_; }

private:
    void PointerAt(float windowX, float windowY);
    void Press();
    void Release();
    InputState state_;
    float scaleX_ = 1, scaleY_ = 1;
    int windowWidth_ = 1, windowHeight_ = 1;
    bool left_ = false, right_ = false;
    long long finger_ = -1;
};
