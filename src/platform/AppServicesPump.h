#pragma once
#include "platform/Component.h"
#include "platform/FieldDecl.h"

// Gives the app-services stand-in its turn on the main thread each frame: push messages
// and the registration token reach their listeners here.
class AppServicesPump : public Component {
public:
    void Update() override;
    static void Describe(Fields<AppServicesPump>&) {}
};
