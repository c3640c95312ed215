#pragma once
#include <vector>

#include "platform/UILayout.h"

class GameObject;

// The scissor rectangle of masked scroll views, kept in step with the UI's draw order: an
// element under a RectMask2D is drawn only inside the mask's rectangle (and its outer masks').
class UIClip {
public:
    // Call for each element in draw order before drawing it; true when the scissor must change.
    bool Enter(const GameObject& obj, int width, int height);
    // True when the rectangle lies wholly outside the current clip.
    bool Hides(const UIRect& rect) const;
    // Sets the GL scissor to the current clip, or turns it off.
    void Apply() const;
    // Back to no clip (for what is drawn after the scene's UI); true when one was on.
    bool Reset();

private:
    struct Mask {
        const GameObject* obj;
        UIRect rect;
    };
    std::vector<Mask> masks_;
};
