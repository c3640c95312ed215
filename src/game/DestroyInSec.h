#pragma once
#include "platform/Fields.h"

// Removes its object 2 seconds after creation.
class DestroyInSec : public Component {
public:
    void Awake() override;
};
