#pragma once
#include "platform/Ref.h"

class Button;
class GameObject;
class Slider;

// Turns pointer and "Submit" input into button clicks and slider drags, each frame in the
// engine's input phase, so a player, the autopilot and a replay all press buttons the same way.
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
};
