// The rating sheet as the player sees and answers it.
#include <gtest/gtest.h>

#include "ClientTestSupport.h"
#include "client/RatingSheetView.h"
#include "platform/InAppReview.h"
#include "platform/Input.h"

namespace {
class RatingSheetViewTest : public GLTest {
protected:
    static constexpr int kW = 1280, kH = 720;
    // A click is a pointer release at the given point. HandleInput changes the state in place, and
    // the changed state is returned so that a test can read the answer and see whether the release
    // was used up.
    static InputState ClickAt(float x, float y) {
        InputState s;
        s.screenWidth = kW;
        s.screenHeight = kH;
        s.pointerReleased = true;
        s.pointerPosition = {x, y};
        RatingSheetView::HandleInput(s);
        return s;
    }
    static void OpenSheet() {
        ReviewManager manager;
        auto request = manager.RequestReviewFlow();
        // The request needs some frames to finish, and its ticket is used just after IsDone has
        // been asserted.
        Step(30);
        ASSERT_TRUE(request->IsDone());
        manager.LaunchReviewFlow(request->ticket);
        ASSERT_TRUE(InAppReview::IsSheetOpen());
    }
};

TEST_F(RatingSheetViewTest, StarsMarkSubmitAnswersAndNotNowDeclines) {
    OpenSheet();
    // The fourth star of the row in the middle of the card.
    const float starY = (kH - 380) * 0.5f + 380 - 230 + 36;
    // Five stars of 72 with four gaps of 16 make 424, so the row starts at (1280 - 424) / 2 = 428.
    // Stars are 88 apart, which puts the middle of the fourth at 428 + 3 * 88 + 36 = 728.
    const float rowLeft = (kW - (5 * 72 + 4 * 16)) * 0.5f;
    InputState submitEarly = ClickAt(kW * 0.5f + 150, (kH - 380) * 0.5f + 62);
    EXPECT_EQ(submitEarly.reviewAnswer, 0) << "nothing to submit before a star";
    InputState star = ClickAt(rowLeft + 3 * 88 + 36, starY);
    EXPECT_FALSE(star.pointerReleased) << "the game sees no click";
    EXPECT_EQ(InAppReview::sheetStars, 4);
    RenderFrame(kW, kH);
    SavePng("rating_sheet.png");
    EXPECT_GT(PixelAt(static_cast<int>(rowLeft + 36), static_cast<int>(starY)).r, 0.9f) << "a marked star is lit";
    EXPECT_LT(PixelAt(40, 40).r, 0.1f) << "the game behind is dimmed";
    EXPECT_EQ(ClickAt(kW * 0.5f + 150, (kH - 380) * 0.5f + 62).reviewAnswer, 4);
    // Submit was clicked at (790, 232); this is its mirror at (490, 232), and -1 stands for
    // declining.
    EXPECT_EQ(ClickAt(kW * 0.5f - 150, (kH - 380) * 0.5f + 62).reviewAnswer, -1);
}
}  // namespace
