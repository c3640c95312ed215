/*
 * Runs the review flow as routines that wait for the service without blocking the caller. LaunchIt
 * ends once the sheet has been requested and reports success or failure through JAllCalls, whereas
 * RateIt also waits for the sheet and reports nothing. Rate does nothing until Start or LaunchIt
 * has created a manager.
 */
#include "frontend/InAppReviewManager.h"

#include "platform/FieldCodecs.h"
#include "platform/Log.h"
#include "services/JAllCalls.h"

ZELVO_COMPONENT(InAppReviewManager);

void InAppReviewManager::Describe(Fields<InAppReviewManager>& f) {
    f.message("LaunchIt", &InAppReviewManager::LaunchIt).message("Rate", &InAppReviewManager::Rate)
     .message("RateIt", &InAppReviewManager::RateIt);
}

void InAppReviewManager::Awake() { instance = this; }

void InAppReviewManager::Start() { reviewManager = std::make_shared<ReviewManager>(); }

void InAppReviewManager::LaunchIt() {
    // Each launch gets a new manager. FinishLaunch keeps its own share, so a later launch can
    // replace the member while an earlier one still waits.
    reviewManager = std::make_shared<ReviewManager>();
    StartRoutine(FinishLaunch());
}

// Locals, not parameters: the frame keeps them for the whole wait.
Routine InAppReviewManager::FinishLaunch() {
    const std::shared_ptr<ReviewManager> manager = reviewManager;
    const std::shared_ptr<ReviewRequest> request = manager->RequestReviewFlow();
    const ReviewRequest* pending = request.get();
    // The condition holds only a raw pointer; the request local owns the object and keeps it alive
    // during the wait.
    co_await Until([pending] { return pending->IsDone(); });
    if (!request->error.empty()) {
        Log("Error For App Review is " + request->error);
        JAllCalls::ErrorLoadingRate();
        co_return;
    }
    // The sheet's outcome is the store's business; a ticket obtained is what counts.
    manager->LaunchReviewFlow(request->ticket);
    JAllCalls::SuccLoadingRate();
}

void InAppReviewManager::Rate() {
    if (!reviewManager) return;
    LaunchIt();
}

void InAppReviewManager::RateIt() { StartRoutine(RateItRoutine()); }

Routine InAppReviewManager::RateItRoutine() {
    auto manager = std::make_shared<ReviewManager>();
    const auto request = manager->RequestReviewFlow();
    const ReviewRequest* pending = request.get();
    co_await Until([pending] { return pending->IsDone(); });
    // An error ends this flow quietly, before _playReviewInfo is set, so there is nothing to
    // reset.
    if (!request->error.empty()) co_return;
    _playReviewInfo = std::make_shared<ReviewTicket>(request->ticket);
    const auto launch = manager->LaunchReviewFlow(*_playReviewInfo);
    const ReviewLaunch* showing = launch.get();
    co_await Until([showing] { return showing->isDone; });
    _playReviewInfo.reset();
}
