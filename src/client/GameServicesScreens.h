#pragma once

struct InputState;
class UIRenderer;

// The game services' own screens over the game: the leaderboard (best scores with their
// dates) and the achievements (locked and unlocked). Modal while open: the close button,
// a tap beside the card, Esc or Enter closes them, and no input reaches the game.
class GameServicesScreens {
public:
    static void Draw(UIRenderer& ui, int width, int height);
    // While a screen is open it takes the pointer and the keys.
    static void HandleInput(InputState& next);
};
