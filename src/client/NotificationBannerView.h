#pragma once

class UIRenderer;

// The banner of a delivered local notification at the top of the window: the channel, the
// title and the body, sliding in and fading out as the phone's heads-up notifications do.
class NotificationBannerView {
public:
    static void Draw(UIRenderer& ui, int width, int height);
};
