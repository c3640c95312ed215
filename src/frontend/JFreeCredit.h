#pragma once

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Ref.h"

// The free-credit page: coins for sharing, subscribing and signing in.
class JFreeCredit : public Component {
public:
    static inline Ref<JFreeCredit> instance;

    void Awake() override;

    // Raises OnSubscribed once the facade confirms a channel subscription.
    void SubscribeSuccessfully();

    static void Describe(Fields<JFreeCredit>& f) {
        f.message("SubscribeSuccessfully", &JFreeCredit::SubscribeSuccessfully);
    }
};
