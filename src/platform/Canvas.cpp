/*
 * Computes the UI scale and keeps the shared list of live canvases, in which each canvas remembers
 * its own slot so that going off needs no search.
 */
#include "platform/Canvas.h"

#include "platform/FieldCodecs.h"

#include <algorithm>
#include <cmath>

float Canvas::ScaleFactor(int screenWidth, int screenHeight) const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    const float lw = std::log2(screenWidth / referenceResolution.x);
    const float lh = std::log2(screenHeight / referenceResolution.y);
    // Blended as logarithms so that doubling and halving cancel: ratios 2 and 0.5 at a match of
    // 0.5 give 1, not 1.25.
    return std::exp2(lw + (lh - lw) * matchWidthOrHeight);
}

// Callers get the list itself, so a canvas disabled while they loop over it leaves a null there.
const std::vector<Canvas*>& Canvas::Live() {
    if (holes_ == 0) return live_;
    std::erase(live_, nullptr);
    // Closing holes shifts later canvases, and OnDisable relies on these indices.
    for (size_t i = 0; i < live_.size(); ++i) live_[i]->liveSlot_ = i;
    holes_ = 0;
    return live_;
}

void Canvas::OnEnable() {
    liveSlot_ = live_.size();
    live_.push_back(this);
}

void Canvas::OnDisable() {
    live_[liveSlot_] = nullptr;
    ++holes_;
}

ZELVO_COMPONENT(Canvas);

void Canvas::Describe(Fields<Canvas>& f) {
    f.field("worldSpace", &Canvas::worldSpace).field("referenceResolution", &Canvas::referenceResolution)
     .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight).field("sortingOrder", &Canvas::sortingOrder);
}
