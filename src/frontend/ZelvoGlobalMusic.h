#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/FieldDecl.h"

// The background music object: the first one lives for the whole process, later ones that
// scenes bring along remove themselves, so the music plays on across scene loads.
class ZelvoGlobalMusic : public Component {
public:
    std::string musicTag = "Music";
    // Read by the duplicate check; stays 0.
    float instanceTime = 0;

    void Awake() override;
    void Start() override;

    static void Describe(Fields<ZelvoGlobalMusic>& f);
};
