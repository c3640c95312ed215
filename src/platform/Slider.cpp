/*
 * Limits and optionally rounds a new slider value, then runs the registered calls if it differs
 * from the current one.
 */
#include "platform/Slider.h"

#include <cmath>

#include "platform/FieldCodecs.h"
#include "platform/Math.h"
#include "platform/RectTransform.h"

void Slider::SetValue(float v) {
    v = Mathf::Clamp(v, minValue, maxValue);
    if (wholeNumbers) v = std::round(v);
    if (v == value) return;
    // Stored before the calls run, so a call that reads the slider sees the new value, and one
    // that sets the same value again ends at the check above instead of recursing.
    value = v;
    const Value arg(value);
    for (const PersistentCall& call : onValueChanged) call.Invoke(&arg);
}

float Slider::normalizedValue() const {
    // An empty or reversed range gives 0 rather than a division by zero.
    return maxValue > minValue ? (value - minValue) / (maxValue - minValue) : 0.0f;
}

ZELVO_COMPONENT(Slider);

void Slider::Describe(Fields<Slider>& f) {
    f.field("value", &Slider::value).field("minValue", &Slider::minValue).field("maxValue", &Slider::maxValue)
     .field("wholeNumbers", &Slider::wholeNumbers).field("interactable", &Slider::interactable)
     .field("fillRect", &Slider::fillRect).field("handleRect", &Slider::handleRect)
     .field("onValueChanged", &Slider::onValueChanged);
}
