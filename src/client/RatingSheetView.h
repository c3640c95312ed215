#pragma once

struct InputState;
class UIRenderer;

// The store's rating sheet over the game while a review flow is up: five stars, submit and
// "not now". Drawing and the pointer share one layout; the answer goes into the frame's input.
class RatingSheetView {
public:
    static void Draw(UIRenderer& ui);
    // While the sheet is up it takes the pointer: stars mark, the buttons answer.
    static void HandleInput(InputState& next);
};
