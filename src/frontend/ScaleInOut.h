#pragma once
#include "platform/Component.h"
#include "platform/FieldDecl.h"
#include "platform/Tween.h"

// An endless pulse between the normal size and (xVal, Yval); the depth scale is left alone.
class ScaleInOut : public Component {
public:
    float xVal = 1;
    float Yval = 1;
    // Seconds of each half of the pulse.
    float time = 0.5f;
    // Curve of the half back to size 1 and of the half out to (xVal, Yval).
    EaseType xEaseType = EaseType::linear;
    EaseType yEaseType = EaseType::linear;
    // Which half comes first: 1 the outward one.
    int val = 0;

    // Drawn on creation: the prize machine deals before this component would see its Start.
    void Awake() override;

    void StartRandomSize();
    void SizeX();
    void SizeY();

    static void Describe(Fields<ScaleInOut>& f);

private:
    void ScaleTo(float x, float y, EaseType ease, void (ScaleInOut::*next)());
};
