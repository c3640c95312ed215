#pragma once
#include "platform/Component.h"
#include "platform/FieldDecl.h"
#include "platform/Math.h"

// The scene's directional light: it shines along the object's forward.
class Light : public Component {
public:
    Color color{1, 0.96f, 0.9f, 1};
    float intensity = 1;
    Color ambientColor{0.42f, 0.45f, 0.52f, 1};
    Color fogColor{0.62f, 0.74f, 0.86f, 1};
    float fogStart = 60;
    float fogEnd = 180;

    static void Describe(Fields<Light>& f);
};
