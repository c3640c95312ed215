#pragma once
#include "platform/FieldDecl.h"

// Removes its object a set time after it starts. Removing this component first keeps the object:
// a pickup that goes on working after it was touched (a shield worn, a trap holding a car) outlives
// the time it was given to lie on the ground.
class ZelvoRemoveAfterTime : public Component {
public:
    float removeAfterTime = 1.0f;

    void Start() override;
    void Remove();

    static void Describe(Fields<ZelvoRemoveAfterTime>& f);
};
