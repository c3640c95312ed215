#pragma once
#include <string_view>

struct InputState;

// Whether the player is in the game or in another app the game sent them to. As on a phone,
// opening a link or the share sheet takes focus away while the game's frames go on; the
// player's return gives it back. Every change reaches the components' OnApplicationFocus
// once, and Application::isFocused follows.
//   AppFocus::Leave(AppFocus::Away::Link);   // LinkOpener, ShareSheet
//   Input::Next().returnedToGame = true;     // client, autopilot: the player comes back
// The player's leaving and return travel in the frame's input, so a recording replays them.
class AppFocus {
public:
    enum class Away { None, Window, Link, ShareSheet, Ad };

    // Focus goes now; a second leave while away only updates what the player is in.
    static void Leave(Away where);
    // The player is back in the game: the share sheet closes and focus returns.
    static void Return();
    static bool IsAway() { return away_ != Away::None; }
    static Away Where() { return away_; }
    // Game time (Time::time) of the last leave.
    static float LeftAt() { return leftAt_; }
    // The input's leave and return of this frame; the engine calls it in its input phase.
    static void ApplyInput(const InputState& input);
    // A fresh process: in the game.
    static void Reset();

private:
    static inline Away away_ = Away::None;
    static inline float leftAt_ = 0;
};

std::string_view ToString(AppFocus::Away where);
