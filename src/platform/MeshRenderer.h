#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/FieldDecl.h"
#include "platform/Material.h"

// A primitive mesh drawn with its own material. Headless ignores it.
class MeshRenderer : public Component {
public:
    // "box", "cylinder", "sphere", "cone", "plane", "quad", "wedge"
    std::string mesh = "box";
    Material material;
    bool castShadows = true;

    static void Describe(Fields<MeshRenderer>& f);
};
