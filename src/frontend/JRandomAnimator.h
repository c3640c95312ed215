#pragma once
#include "platform/Component.h"
#include "platform/FieldDecl.h"

// Switches the element's animator on with a chance of one in two, so that not every copy moves.
class JRandomAnimator : public Component {
public:
    void Awake() override;
};
