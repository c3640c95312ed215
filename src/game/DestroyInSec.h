#pragma once
#include "platform/FieldDecl.h"

// Removes its object 2 seconds after creation.
class DestroyInSec : public Component {
public:
    void Awake() override;
};
