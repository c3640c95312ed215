/*
 * Runs a pulse as two tweens that start each other: SizeY scales out to (xVal, Yval), SizeX back
 * to 1, and each passes the other to ScaleTo as its successor. StartRandomSize starts the chain
 * with the half drawn in Awake.
 */
#include "frontend/ScaleInOut.h"

#include "platform/FieldCodecs.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Transform.h"

ZELVO_COMPONENT(ScaleInOut);

void ScaleInOut::Describe(Fields<ScaleInOut>& f) {
    f.field("xVal", &ScaleInOut::xVal).field("Yval", &ScaleInOut::Yval).field("time", &ScaleInOut::time)
     .field("xEaseType", &ScaleInOut::xEaseType).field("yEaseType", &ScaleInOut::yEaseType)
     .field("val", &ScaleInOut::val)
     .message("StartRandomSize", &ScaleInOut::StartRandomSize).message("SizeX", &ScaleInOut::SizeX)
     .message("SizeY", &ScaleInOut::SizeY);
}

// The upper bound is exclusive, so the draw is 0 or 1.
void ScaleInOut::Awake() { val = Random::Range(0, 2); }

void ScaleInOut::StartRandomSize() {
    if (val == 1) {
        SizeY();
        Log("y");
    } else {
        SizeX();
        Log("x");
    }
}

void ScaleInOut::SizeX() { ScaleTo(1, 1, xEaseType, &ScaleInOut::SizeY); }

void ScaleInOut::SizeY() { ScaleTo(xVal, Yval, yEaseType, &ScaleInOut::SizeX); }

void ScaleInOut::ScaleTo(float x, float y, EaseType ease, void (ScaleInOut::*next)()) {
    Transform& t = *transform();
    // The halves call each other for as long as this component lives.
    Ref<ScaleInOut> self(this);
    // The successor runs on completion, so the halves never overlap: with a time of 0.5, a full
    // pulse takes 1 second.
    Tween::ScaleTo(t, {x, y, t.localScale.z}, time, {.ease = ease, .onComplete = [self, next] {
        if (self) (self.Get()->*next)();
    }});
}
