#pragma once
#include "platform/Component.h"
#include "platform/FieldDecl.h"
#include "platform/Math.h"

// Layout of a UI element inside its parent's rectangle. Scale and rotation come from the
// object's Transform.
class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};

    static void Describe(Fields<RectTransform>& f);
};
