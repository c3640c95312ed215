/*
 * Enters each Text in the live list on enable and takes it out on disable.
 */
#include "platform/Text.h"

#include "platform/FieldCodecs.h"

ZELVO_COMPONENT(Text);

void Text::OnEnable() {
    liveSlot_ = live_.size();
    live_.push_back(this);
}

void Text::OnDisable() {
    // The last entry takes the leaver's slot, so removal needs no search or shifting.
    Text* last = live_.back();
    live_[liveSlot_] = last;
    last->liveSlot_ = liveSlot_;
    live_.pop_back();
}

void Text::Describe(Fields<Text>& f) {
    f.field("text", &Text::text).field("fontSize", &Text::fontSize).field("color", &Text::color)
     .field("alignment", &Text::alignment).field("bold", &Text::bold).field("outline", &Text::outline)
     .field("outlineColor", &Text::outlineColor).field("raycastTarget", &Text::raycastTarget);
}
