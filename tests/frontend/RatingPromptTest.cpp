// The rating prompt: every third return to the menu until three review flows were obtained,
// the on-demand buttons, and the store page when no review flow can be had.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../game/GameTestSupport.h"
#include "../platform/EngineTestSupport.h"
#include "frontend/InAppReviewManager.h"
#include "platform/Application.h"
#include "platform/InAppReview.h"
#include "platform/Input.h"
#include "platform/LinkOpener.h"
#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"
#include "services/JAllCalls.h"

namespace {
// Follows a rating request from its trigger to its outcome: a review sheet, the store page or
// nothing. Menu entries are imitated by creating and destroying a session controller, and the
// tests tell what happened from static counters, recorded links and the stored number of obtained
// flows. Requests are answered some frames later, so the tests step the engine before they look.
// The table tests tear the fixture down and set it up again for each row, because the counters,
// failure switches and preferences are shared by the whole process.
const std::string kStorePage = "https://play.google.com/store/apps/details?id=com.zelvo.pursuit";

class RatingPromptTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ResetProcessStatics();
        Prefs::Use(std::make_unique<MemoryPrefStore>());
        LinkOpener::recordOnly = true;
        LinkOpener::Reset();
    }
    void TearDown() override {
        ResetProcessStatics();
        LinkOpener::recordOnly = false;
        LinkOpener::Reset();
        EngineTest::TearDown();
    }
    // The step gives the component its first frame, in which it creates its review service handle.
    // Without it a rating request would do nothing, as the last row of the on-demand table shows.
    InAppReviewManager* AddReview() {
        auto* review = Make("Review")->AddComponent<InAppReviewManager>();
        Step(1);
        return review;
    }
    // One entry into the menu: a session controller is created and starts, as a scene load does.
    static void EnterMenu() {
        GameObject* hub = Engine::Get().ActiveScene().CreateObject("GameController");
        hub->tag = "GameController";
        Engine::Get().RefreshActivity(*hub);
        hub->AddComponent<ZelvoGameController>();
        Step(1);
        // The controller is removed so that the next entry creates a new one, whose start is what
        // counts as a return to the menu.
        Destroy(hub);
        // The review service answers a moment later.
        Step(30);
    }
    // The answer is part of the next frame's input, so one step is needed for the sheet to take it
    // and close.
    static void Answer(int stars) {
        Input::Next().reviewAnswer = stars;
        Step(1);
    }
};

TEST_F(RatingPromptTest, EveryThirdMenuReturnAsksUntilThreeFlowsWereObtained) {
    struct Case {
        const char* name;
        bool reviewComponent;
        // The number of flows stored before the first entry; 3 means that the prompt has already
        // come to rest.
        int flowsObtained;
        bool failing;
        // Per menu entry: 'a' the opening ad, 'r' a review flow instead, '-' neither.
        std::string entries;
        int flowsAfter;
        int storePages;
    };
    const std::vector<Case> cases = {
        {"fresh install with the review component", true, 0, false, "aaaraar", 2, 0},
        {"third flow on the 4th entry, then the prompt rests for good", true, 2, false, "aaaraa-", 3, 0},
        {"three flows obtained: neither prompt nor ad on those entries", true, 3, false, "aaa-aa-", 3, 0},
        {"no review component: the ad instead", false, 0, false, "aaaaaaa", 0, 0},
        {"the review service fails: the store page, nothing counted", true, 0, true, "aaaraar", 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already set the fixture up, so a row tears it down first and leaves a
        // fresh one behind for the framework's own TearDown.
        TearDown();
        SetUp();
        InAppReview::failRequests = c.failing;
        // This must follow SetUp, which puts an empty preference store in place.
        JAllCalls::SetRatePopUpCount(c.flowsObtained);
        if (c.reviewComponent) AddReview();
        std::string seen;
        for (size_t i = 0; i < c.entries.size(); ++i) {
            // The counters only show a change when compared with their values before the entry. In
            // the first row the 4th and 7th entries raise the request count and the other five the
            // ad count, which gives "aaaraar" and two flows.
            const int ads = ZelvoGameController::adCount, requests = InAppReview::requestCount;
            EnterMenu();
            const bool ad = ZelvoGameController::adCount > ads, review = InAppReview::requestCount > requests;
            // An ad and a review on the same entry give '!', which no row expects, so such an
            // overlap fails the comparison.
            seen += ad && review ? '!' : ad ? 'a' : review ? 'r' : '-';
            // An open sheet is closed before the next entry, so that it cannot be mistaken for a
            // new one.
            if (InAppReview::IsSheetOpen()) Answer(-1);
        }
        EXPECT_EQ(seen, c.entries);
        EXPECT_EQ(JAllCalls::GetRatePopUpCount(), c.flowsAfter);
        // The failing service is asked on the 4th and 7th entries, and both fall back to the store
        // page, hence 2 pages and a flow count still at 0.
        EXPECT_EQ(static_cast<int>(LinkOpener::opened.size()), c.storePages);
        for (const std::string& link : LinkOpener::opened) EXPECT_EQ(link, kStorePage);
    }
}

TEST_F(RatingPromptTest, OnDemandRatingFallsBackToTheGamesOwnStorePage) {
    struct Case {
        const char* name;
        bool reviewComponent;
        bool started;  // its review service handle exists
        bool editor;
        bool failing;
        bool sheetShown;
        bool storePage;
        int flowsAfter;
    };
    const std::vector<Case> cases = {
        {"a device with the review flow", true, true, false, false, true, false, 1},
        {"the review flow fails", true, true, false, true, false, true, 0},
        {"inside the editor", true, true, true, false, false, true, 0},
        {"no review component", false, false, false, false, false, true, 0},
        {"review component before its first frame", true, false, false, false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Application::isEditor = c.editor;
        InAppReview::failRequests = c.failing;
        if (c.reviewComponent) {
            // AddReview is not used here because it always steps a frame, and one row needs the
            // component before its first frame.
            auto* review = Make("Review")->AddComponent<InAppReviewManager>();
            if (c.started) Step(1);
            ASSERT_EQ(review->reviewManager != nullptr, c.started);
        }
        // With a component but no handle yet, the call neither opens a sheet nor falls back to the
        // store page; the fallback needs the component missing, a failed request or the editor.
        JAllCalls::OnRate();
        Step(30);
        EXPECT_EQ(InAppReview::IsSheetOpen(), c.sheetShown);
        EXPECT_EQ(LinkOpener::opened, c.storePage ? std::vector<std::string>{kStorePage} : std::vector<std::string>{});
        EXPECT_EQ(JAllCalls::GetRatePopUpCount(), c.flowsAfter);
        if (c.failing) {
            EXPECT_TRUE(LogSink::Contains("Error For App Review is PlayStoreNotFound"));
        }
    }
}

TEST_F(RatingPromptTest, TheRatingSheetClosesOnThePlayersAnswerAndATicketShowsItOnce) {
    AddReview();
    JAllCalls::OnRate();
    Step(30);
    ASSERT_TRUE(InAppReview::IsSheetOpen());
    EXPECT_EQ(JAllCalls::GetRatePopUpCount(), 1) << "counted as soon as the ticket came";
    Answer(5);
    EXPECT_FALSE(InAppReview::IsSheetOpen());
    EXPECT_EQ(InAppReview::lastAnswer, 5);
    EXPECT_TRUE(LogSink::Contains("Rating sheet: 5 stars submitted"));

    // A manager used directly, without the component, shows the two stages apart: the request
    // yields a ticket later, and launching with that ticket opens the sheet.
    ReviewManager manager;
    auto request = manager.RequestReviewFlow();
    EXPECT_FALSE(request->IsDone()) << "the answer comes later";
    Step(30);
    ASSERT_TRUE(request->IsDone());
    auto first = manager.LaunchReviewFlow(request->ticket);
    EXPECT_FALSE(first->isDone);
    Answer(-1);
    EXPECT_TRUE(first->isDone);
    // The second launch with the same ticket is finished at once and opens no sheet, so a caller
    // waiting on it does not hang.
    EXPECT_TRUE(manager.LaunchReviewFlow(request->ticket)->isDone) << "a used ticket shows nothing";
    EXPECT_FALSE(InAppReview::IsSheetOpen());
}

TEST_F(RatingPromptTest, TheRoutineVariantWaitsForTheSheetAndCountsNothing) {
    InAppReviewManager* review = AddReview();
    review->RateIt();
    Step(30);
    ASSERT_TRUE(InAppReview::IsSheetOpen());
    // The ticket is held for as long as the sheet is open and dropped once the routine has seen it
    // close.
    EXPECT_TRUE(review->_playReviewInfo);
    Answer(3);
    // Answer closes the sheet; the routine gets one more frame to resume and clear its ticket.
    Step(1);
    EXPECT_FALSE(review->_playReviewInfo);
    // Unlike OnRate, which counts a flow when its ticket arrives, this path leaves the stored
    // count at 0 and so does not bring the menu prompt closer to its limit of three.
    EXPECT_EQ(JAllCalls::GetRatePopUpCount(), 0);
}
}  // namespace
