/*
 * Keeps the list of live images current and names the fields of an image.
 */
#include "platform/Image.h"

#include "platform/FieldCodecs.h"

ZELVO_COMPONENT(Image);

void Image::OnEnable() {
    liveSlot_ = live_.size();
    live_.push_back(this);
}

// Removes in constant time: the last image moves into the freed slot and takes over its index. A
// sole image just replaces itself before the pop.
void Image::OnDisable() {
    Image* last = live_.back();
    live_[liveSlot_] = last;
    last->liveSlot_ = liveSlot_;
    live_.pop_back();
}

void Image::Describe(Fields<Image>& f) {
    // "type" names the component in a file, so the image type goes by "imageType".
    f.field("sprite", &Image::sprite).field("color", &Image::color).field("imageType", &Image::type)
     .field("fillMethod", &Image::fillMethod).field("fillOrigin", &Image::fillOrigin)
     .field("fillAmount", &Image::fillAmount).field("fillClockwise", &Image::fillClockwise)
     .field("preserveAspect", &Image::preserveAspect).field("raycastTarget", &Image::raycastTarget);
}
