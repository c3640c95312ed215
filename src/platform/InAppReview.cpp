/*
 * Plays the store's review service in simulated time. RequestReviewFlow hands out numbered
 * tickets, LaunchReviewFlow opens the single shared sheet for a fresh one, and ApplyInput closes
 * it when the frame's input brings an answer.
 */
#include "platform/InAppReview.h"

#include "platform/EngineStatics.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Time.h"

ZELVO_RESET_WITH(&InAppReview::Reset);

bool ReviewRequest::IsDone() const { return Time::unscaledTimeAsDouble >= doneAt; }

std::shared_ptr<ReviewRequest> ReviewManager::RequestReviewFlow() {
    auto request = std::make_shared<ReviewRequest>();
    request->doneAt = Time::unscaledTimeAsDouble + InAppReview::requestSeconds;
    ++InAppReview::requestCount;
    if (InAppReview::failRequests) {
        request->error = InAppReview::failureName;
        ++InAppReview::failedCount;
    } else {
        request->ticket.id = InAppReview::nextTicket_++;
    }
    return request;
}

// Ids count up from 1, so a failed request's ticket 0 never opens a sheet. Using a ticket also
// spends the lower ones: after ticket 3 is shown, ticket 2 ends at once.
std::shared_ptr<ReviewLaunch> ReviewManager::LaunchReviewFlow(const ReviewTicket& ticket) {
    auto launch = std::make_shared<ReviewLaunch>();
    launch->ticket = ticket;
    // The store shows its sheet at most once per ticket; otherwise the flow ends at once.
    if (ticket.id <= InAppReview::usedTicket_ || ticket.id >= InAppReview::nextTicket_ || InAppReview::sheet_) {
        launch->isDone = true;
        return launch;
    }
    InAppReview::usedTicket_ = ticket.id;
    InAppReview::sheet_ = launch;
    InAppReview::sheetStars = 0;
    Log("Rating sheet shown");
    return launch;
}

void InAppReview::ApplyInput(const InputState& input) {
    if (!sheet_ || input.reviewAnswer == 0) return;
    lastAnswer = input.reviewAnswer;
    ++answerCount;
    Log(lastAnswer > 0 ? "Rating sheet: " + std::to_string(lastAnswer) + " stars submitted" : "Rating sheet: not now");
    // The caller's launch is this same object, so it must be marked before the pointer is dropped.
    sheet_->isDone = true;
    sheet_.reset();
    sheetStars = 0;
}

void InAppReview::Reset() {
    failRequests = false;
    failureName = "PlayStoreNotFound";
    requestSeconds = 0.4f;
    sheetStars = 0;
    requestCount = failedCount = answerCount = lastAnswer = 0;
    sheet_.reset();
    nextTicket_ = 1;
    usedTicket_ = 0;
}
