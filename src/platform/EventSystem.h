#pragma once
#include "platform/Ref.h"

class Button;
class GameObject;
class ScrollRect;
class Slider;

// Turns pointer and "Submit" input into button clicks, slider drags and list scrolls, each frame
// in the engine's input phase, so a player, the autopilot and a replay all press buttons the same way.
class EventSystem {
public:
    static void Process();
    static void Reset();
    static void SetSelectedGameObject(GameObject* obj) { selected_ = obj; }
    static GameObject* currentSelectedGameObject() { return selected_.Get(); }
    // The button a click at this point would press, if any.
    static Button* ButtonAt(float x, float y);

private:
    static inline Ref<GameObject> selected_;
    static inline Ref<Button> pressed_;
    static inline Ref<Button> hovered_;
    static inline Ref<Slider> dragging_;
    // A press inside a scroll view becomes a drag once the pointer has moved this far; the
    // button under it is then let go without a click.
    static constexpr float kDragThreshold = 12;
    static inline Ref<ScrollRect> scrolling_;
    static inline float pressY_ = 0;
    static inline bool scrolled_ = false;
};
