#pragma once
#include <memory>
#include <string>

struct InputState;

// The in-app review service stand-in. A review manager's request for a ticket completes a
// moment later in simulated time, with a ticket or, when the device says so, an error;
// launching the flow with a ticket puts the store's rating sheet over the game (stars,
// submit, not now), which the client draws. The player's answer travels in the frame's input
// (InputState::reviewAnswer), so a recording replays it; the game never learns it.
//   auto manager = std::make_shared<ReviewManager>();
//   auto request = manager->RequestReviewFlow();
//   co_await Until([request] { return request->IsDone(); });
//   if (request->error.empty()) manager->LaunchReviewFlow(request->ticket);
struct ReviewTicket {
    int id = 0;
};

struct ReviewRequest {
    double doneAt = 0;  // Time::unscaledTimeAsDouble
    // The error's name when the request failed; empty with a ticket.
    std::string error;
    ReviewTicket ticket;
    bool IsDone() const;
};

struct ReviewLaunch {
    ReviewTicket ticket;
    // Set once the sheet is gone again, whatever the player did.
    bool isDone = false;
};

class ReviewManager {
public:
    std::shared_ptr<ReviewRequest> RequestReviewFlow();
    // Shows the rating sheet; a ticket that was already used, or a sheet already up, shows nothing.
    std::shared_ptr<ReviewLaunch> LaunchReviewFlow(const ReviewTicket& ticket);
};

class InAppReview {
public:
    // Device settings: requests fail with this error's name (no store on the device, no network).
    static inline bool failRequests = false;
    static inline std::string failureName = "PlayStoreNotFound";
    static inline float requestSeconds = 0.4f;

    static bool IsSheetOpen() { return sheet_ != nullptr; }
    // Stars marked on the open sheet, 0..5; the client's taps set it.
    static inline int sheetStars = 0;
    // The player's answer of this frame's input: 1..5 stars submitted, -1 "not now".
    static void ApplyInput(const InputState& input);

    // What happened so far, for watchers: requests made, requests failed, sheets answered.
    static inline int requestCount = 0;
    static inline int failedCount = 0;
    static inline int answerCount = 0;
    // The last answer: 1..5 stars, -1 "not now".
    static inline int lastAnswer = 0;
    static void Reset();

private:
    friend class ReviewManager;
    static inline std::shared_ptr<ReviewLaunch> sheet_;
    static inline int nextTicket_ = 1;
    static inline int usedTicket_ = 0;
};
