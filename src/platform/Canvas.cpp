#include "platform/Canvas.h"

#include "platform/FieldCodecs.h"

#include <algorithm>
#include <cmath>

float Canvas::ScaleFactor(int screenWidth, int screenHeight) const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    const float lw = std::log2(screenWidth / referenceResolution.x);
    const float lh = std::log2(screenHeight / referenceResolution.y);
    return std::exp2(lw + (lh - lw) * matchWidthOrHeight);
}

void Canvas::OnEnable() { live_.push_back(this); }

void Canvas::OnDisable() { std::erase(live_, this); }

ZELVO_COMPONENT(Canvas);

void Canvas::Describe(Fields<Canvas>& f) {
    f.field("worldSpace", &Canvas::worldSpace).field("referenceResolution", &Canvas::referenceResolution)
     .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight).field("sortingOrder", &Canvas::sortingOrder);
}
