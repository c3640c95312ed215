/*
 * Holds one shared state, in the game or away at some place. Crossing between the two sets
 * Application::isFocused, logs and sends the focus event, while Reset goes back to the game
 * without logging or sending. ApplyInput drives the same two crossings from the frame's input.
 */
#include "platform/AppFocus.h"

#include "platform/Application.h"
#include "platform/Engine.h"
#include "platform/EngineStatics.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/ShareSheet.h"
#include "platform/TextFormat.h"
#include "platform/Time.h"

std::string_view ToString(AppFocus::Away where) {
    switch (where) {
        case AppFocus::Away::None: return "game";
        case AppFocus::Away::Window: return "another window";
        case AppFocus::Away::Link: return "a link";
        case AppFocus::Away::ShareSheet: return "the share sheet";
        case AppFocus::Away::Ad: return "an ad";
    }
    return "game";
}

void AppFocus::Leave(Away where) {
    if (where == Away::None) return;
    const bool wasAway = IsAway();
    away_ = where;
    // Going on from a link to an ad changes the place but keeps the time of the first leave.
    if (wasAway) return;
    leftAt_ = Time::time;
    Application::isFocused = false;
    Log("Focus lost: " + std::string(ToString(where)));
    Engine::Get().SendFocus(false);
}

void AppFocus::Return() {
    if (!IsAway()) return;
    const Away was = away_;
    // Cleared before the calls below, so a focus handler that asks IsAway gets false and a nested
    // Return does nothing.
    away_ = Away::None;
    ShareSheet::Dismiss();
    Application::isFocused = true;
    Log("Focus back from " + std::string(ToString(was)) + " after " + FormatFloat(Time::time - leftAt_) + " s");
    Engine::Get().SendFocus(true);
}

void AppFocus::ApplyInput(const InputState& input) {
    // The leave is applied first, so a frame carrying both flags ends in the game.
    if (input.leftGame) Leave(Away::Window);
    if (input.returnedToGame) Return();
}

ZELVO_RESET_WITH(&AppFocus::Reset);

void AppFocus::Reset() {
    away_ = Away::None;
    ShareSheet::Dismiss();
    leftAt_ = 0;
    Application::isFocused = true;
}
