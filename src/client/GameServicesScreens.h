#pragma once

class UIRenderer;
union SDL_Event;

// The game services' own screens over the game: the leaderboard (best scores with their
// dates) and the achievements (locked and unlocked). Modal while open: the close button,
// a click beside the card, Esc or Enter closes them, and no input reaches the game.
class GameServicesScreens {
public:
    static void Draw(UIRenderer& ui, int width, int height);
    // True when the event was the screen's; window coordinates, origin top left.
    static bool HandleEvent(const SDL_Event& event, int windowWidth, int windowHeight);
};
