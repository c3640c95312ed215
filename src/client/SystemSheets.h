#pragma once

struct InputState;
class UIRenderer;

// The surfaces the platform puts over the game: the toast at the bottom, the share sheet
// (subject, text, picture, target app, with copy-to-clipboard and close) and, while the
// player is away in a link, a note that a click brings them back. Drawing and the pointer
// share one layout, so what is seen is what is hit.
class SystemSheets {
public:
    static void Draw(UIRenderer& ui);
    // While a sheet is up it takes the pointer: its buttons act and the game sees no press.
    static void HandleInput(InputState& next);
};
