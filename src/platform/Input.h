#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

// What the devices report for one frame. The client fills it from SDL; tests and the
// autopilot set it directly; a recording replays it.
struct InputState {
    bool pointerHeld = false;
    // A press and release inside one frame still count.
    bool pointerPressed = false;
    bool pointerReleased = false;
    Vector2 pointerPosition{0, 0};  // pixels, origin at the bottom left
    bool submitHeld = false;
    bool cancelHeld = false;
    bool submitPressed = false;
    bool cancelPressed = false;
    float horizontal = 0;  // -1..1
    int screenWidth = 1280;
    int screenHeight = 720;
    // The player left the game for another window, or came back from wherever the game
    // sent them (a link, the share sheet); see AppFocus.
    bool leftGame = false;
    bool returnedToGame = false;
    // The player's answer on the rating sheet: 1..5 stars submitted, -1 "not now", 0 none.
    int reviewAnswer = 0;
    // Mouse wheel notches turned this frame, positive away from the player.
    float wheel = 0;

    bool operator==(const InputState&) const = default;
    std::string Serialize() const;
    static bool Parse(std::string_view line, InputState& out);
};

class Input {
public:
    // Producers set the state for the next frame; the engine takes it in its input phase.
    static void SetNext(const InputState& state) { next_ = state; }
    static InputState& Next() { return next_; }
    static const InputState& Current() { return current_; }
    static void BeginFrame();
    static void Reset();

    static bool GetMouseButton(int button) { return button == 0 && current_.pointerHeld; }
    static bool GetMouseButtonDown(int button) { return button == 0 && pointerDown_; }
    static bool GetMouseButtonUp(int button) { return button == 0 && pointerUp_; }
    static Vector2 mousePosition() { return current_.pointerPosition; }
    static float mouseWheel() { return current_.wheel; }
    // "Submit" and "Cancel".
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    // "Horizontal".
    static float GetAxis(std::string_view name);

    // Every frame's state, in order, while recording.
    static inline bool recording = false;
    static inline std::vector<InputState> recorded;
    // When set, frames come from here instead of SetNext.
    static void StartReplay(std::vector<InputState> frames);
    static bool Replaying() { return replaying_; }
    static bool ReplayFinished() { return replaying_ && replayIndex_ >= replay_.size(); }

private:
    static inline InputState next_, current_, previous_;
    static inline bool pointerDown_ = false, pointerUp_ = false, submitDown_ = false, cancelDown_ = false;
    static inline std::vector<InputState> replay_;
    static inline size_t replayIndex_ = 0;
    static inline bool replaying_ = false;
};

struct Screen {
    static int width() { return Input::Current().screenWidth; }
    static int height() { return Input::Current().screenHeight; }
};
