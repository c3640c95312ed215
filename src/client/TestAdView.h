#pragma once

#include "platform/UILayout.h"

struct InputState;
class UIRenderer;

// Draws the sandbox networks' test ads: the full-screen ad that is up (interstitial with a
// close button after a few seconds, skippable video with its skip button, rewarded video with
// its countdown and the question before an early close) and the bottom banner. Each is marked
// "TEST AD" with its network and kind. Drawing and the pointer share one layout.
class TestAdView {
public:
    static void Draw(UIRenderer& ui);
    // While a full-screen ad is up it takes the pointer and Esc; the game sees nothing.
    static void HandleInput(InputState& next);
    // Where the bottom banner sits on a screen of that size, while it shows.
    static UIRect BannerRect(int width, int height);
};
