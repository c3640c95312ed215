#include "platform/Text.h"

#include "platform/FieldCodecs.h"

ZELVO_COMPONENT(Text);

void Text::Describe(Fields<Text>& f) {
    f.field("text", &Text::text).field("fontSize", &Text::fontSize).field("color", &Text::color)
     .field("alignment", &Text::alignment).field("bold", &Text::bold).field("outline", &Text::outline)
     .field("outlineColor", &Text::outlineColor).field("raycastTarget", &Text::raycastTarget);
}
