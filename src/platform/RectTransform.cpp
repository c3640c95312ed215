/*
 * Names the five layout values for the field system; a new member has to be added to Describe to
 * be included.
 */
#include "platform/RectTransform.h"

#include "platform/FieldCodecs.h"

ZELVO_COMPONENT(RectTransform);

void RectTransform::Describe(Fields<RectTransform>& f) {
    f.field("anchorMin", &RectTransform::anchorMin).field("anchorMax", &RectTransform::anchorMax)
     .field("pivot", &RectTransform::pivot).field("anchoredPosition", &RectTransform::anchoredPosition)
     .field("sizeDelta", &RectTransform::sizeDelta);
}
