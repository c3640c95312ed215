#pragma once
#include "platform/Component.h"
#include "platform/FieldDecl.h"

// Its element's rectangle clips everything beneath it: outside it nothing is drawn or pressed.
class RectMask2D : public Component {
public:
    static void Describe(Fields<RectMask2D>&) {}
};
