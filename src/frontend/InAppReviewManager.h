#pragma once
#include <memory>

#include "platform/Component.h"
#include "platform/FieldDecl.h"
#include "platform/InAppReview.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

// The store's in-app review flow: asks the review service for a ticket and shows the rating
// sheet with it; when no ticket comes, the store page of the game opens instead.
class InAppReviewManager : public Component {
public:
    static inline Ref<InAppReviewManager> instance;

    // Created before the first frame, replaced on every launch; may be none.
    std::shared_ptr<ReviewManager> reviewManager;
    // Held only while RateIt runs.
    std::shared_ptr<ReviewTicket> _playReviewInfo;

    void Awake() override;
    void Start() override;

    void LaunchIt();
    // LaunchIt when the review service is there; otherwise nothing.
    void Rate();
    // The flow as one routine that waits for the sheet; it counts nothing.
    void RateIt();

    static void Describe(Fields<InAppReviewManager>& f);

private:
    Routine FinishLaunch();
    Routine RateItRoutine();
};
