#pragma once

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Ref.h"

// The platform's in-app review flow.
class InAppReviewManager : public Component {
public:
    static inline Ref<InAppReviewManager> instance;

    void Awake() override;

    void LaunchIt();
    // LaunchIt when the review service is there; otherwise nothing.
    void Rate();

    static void Describe(Fields<InAppReviewManager>& f) {
        f.message("LaunchIt", &InAppReviewManager::LaunchIt).message("Rate", &InAppReviewManager::Rate);
    }
};
