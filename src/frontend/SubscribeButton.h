#pragma once

#include "platform/Component.h"
#include "platform/FieldDecl.h"

// A stand-alone subscribe control for any screen: starts the facade's channel offer and goes
// out of use once the channel counts as subscribed.
class SubscribeButton : public Component {
public:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void SubscribeNow();
    void OnSubscribed();

    static void Describe(Fields<SubscribeButton>& f);

private:
    int listener_ = 0;
};
