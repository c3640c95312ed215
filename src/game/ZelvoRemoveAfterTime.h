#pragma once
#include "platform/Fields.h"

// Removes its object a set time after it starts.
class ZelvoRemoveAfterTime : public Component {
public:
    float removeAfterTime = 1.0f;

    void Start() override;

    static void Describe(Fields<ZelvoRemoveAfterTime>& f) {
        f.field("removeAfterTime", &ZelvoRemoveAfterTime::removeAfterTime);
    }
};
