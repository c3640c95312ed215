#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Ref.h"

// Local come-back notifications and short toasts.
class JNotification : public Component {
public:
    static inline Ref<JNotification> instance;

    // The channels have been registered.
    bool isInitialize = false;

    void Awake() override;

    void InitializeNotification();
    void SetEngagementNotification();
    void ToastMessage(const std::string& msg);

    static void Describe(Fields<JNotification>& f) {
        f.message("InitializeNotification", &JNotification::InitializeNotification)
            .message("SetEngagementNotification", &JNotification::SetEngagementNotification)
            .message("ToastMessage", &JNotification::ToastMessage);
    }
};
