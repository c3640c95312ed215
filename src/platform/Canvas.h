#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/FieldDecl.h"
#include "platform/Math.h"

// Root of a UI: on the screen, scaled from its reference resolution to the screen; or in the
// world, at its object's position facing the camera, one layout unit being the object's scale
// in metres (bars above cars).
class Canvas : public Component {
public:
    bool worldSpace = false;
    Vector2 referenceResolution{1280, 720};
    // 0 matches the width, 1 the height, between them a blend of both.
    float matchWidthOrHeight = 0.5f;
    int sortingOrder = 0;

    float ScaleFactor(int screenWidth, int screenHeight) const;

    // Enabled canvases on active objects, in the order they came on, so UI work need not
    // look at every object of the scene.
    static const std::vector<Canvas*>& Live();
    void OnEnable() override;
    void OnDisable() override;

    static void Describe(Fields<Canvas>& f);

private:
    // A canvas going off leaves a hole, closed up on the next look: mass destruction of health bars
    // would otherwise search the list once per bar.
    static inline std::vector<Canvas*> live_;
    static inline size_t holes_ = 0;
    size_t liveSlot_ = 0;
};
