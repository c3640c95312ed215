#pragma once
#include <vector>

#include "platform/Math.h"

class Canvas;
class GameObject;
class RectTransform;

// A UI element's rectangle on the screen, in pixels with the origin at the bottom left.
struct UIRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // The two share some area; touching edges do not count.
    bool Overlaps(const UIRect& o) const {
        return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
    }
};

// Where UI elements land on a screen of a given size; shared by input and drawing.
namespace UILayout {
// The rectangle a child takes in its parent's: the anchors mark a span of the parent, sizeDelta
// grows that span, and the pivot sits at anchoredPosition from the span's pivot point.
UIRect AnchoredRect(const UIRect& parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                    Vector2 anchoredPosition, Vector2 sizeDelta);
// The part two rectangles share; no size when they do not meet.
UIRect Intersect(const UIRect& a, const UIRect& b);
// The canvas that lays the object out (nearest ancestor or self), or nullptr.
Canvas* CanvasOf(const GameObject& obj);
// False when the object is not under a canvas.
bool ScreenRect(const GameObject& obj, int screenWidth, int screenHeight, UIRect& out);
// Combined scale of the element on screen (canvas scale times the scales of its chain).
Vector2 ScreenScale(const GameObject& obj, int screenWidth, int screenHeight);
// Every active object under an active canvas, back to front.
std::vector<GameObject*> DrawOrder();
// The front-most active graphic that catches the pointer, or nullptr; a RectMask2D hides what
// lies outside it from the pointer too.
GameObject* Raycast(Vector2 screenPoint, int screenWidth, int screenHeight);
}  // namespace UILayout
