#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/FieldDecl.h"
#include "platform/Ref.h"

// Receives the AppLovin network's event texts and pays out for the rewarding ones.
class JRewardVideoHandler : public Component {
public:
    static inline Ref<JRewardVideoHandler> instance;

    bool isLoaded = false;

    void Awake() override;
    void onAppLovinEventReceived(const std::string& ev);
    bool ShowInterstitailAdAppLovin() { return false; }

    static void Describe(Fields<JRewardVideoHandler>& f);
};
