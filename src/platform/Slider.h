/*
 * Holds a number with its limits and the calls to run on a change; SetValue applies both, while
 * assigning `value` directly skips them.
 */
#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/FieldDecl.h"
#include "platform/PersistentCall.h"
#include "platform/RectTransform.h"

class Slider : public Component {
public:
    float value = 0;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    // Each call receives the new value.
    std::vector<PersistentCall> onValueChanged;

    void SetValue(float v);
    float normalizedValue() const;

    static void Describe(Fields<Slider>& f);
};
