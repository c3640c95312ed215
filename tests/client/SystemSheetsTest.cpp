// The share sheet, the link note and the toast as the player sees and presses them.
#include <gtest/gtest.h>

#include "ClientTestSupport.h"
#include "client/SystemSheets.h"
#include "platform/AppFocus.h"
#include "platform/Input.h"
#include "platform/ShareSheet.h"
#include "platform/Toast.h"

namespace {
class SystemSheetsTest : public GLTest {
protected:
    static constexpr int kW = 1280, kH = 720;
    // A click released at a point of the 1280 x 720 screen, as the client hands it on.
    InputState ClickAt(float x, float y) {
        InputState s;
        s.screenWidth = kW;
        s.screenHeight = kH;
        s.pointerReleased = true;
        s.pointerPosition = {x, y};
        SystemSheets::HandleInput(s);
        return s;
    }
    // Counts the pixels in a box whose red and blue are both above 0.85, so white counts but green
    // and yellow do not. y grows upwards from the bottom of the screen.
    int Brightish(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (PixelAt(x, y).r > 0.85f && PixelAt(x, y).b > 0.85f) ++n;
        return n;
    }
};

TEST_F(SystemSheetsTest, ShareSheetShowsItsRequestOverADimmedGameAndTakesThePointer) {
    ASSERT_TRUE(ShareSheet::Open({"Zelvo Pursuit",
                                  "https://store.example/details?id=com.zelvo.pursuit\nTry this awesome game", "icon", ""}));
    RenderFrame(kW, kH);
    SavePng("share_sheet.png");
    EXPECT_GT(Brightish(200, 40, 1080, 300), 20000) << "the sheet is drawn at the bottom";
    EXPECT_LT(PixelAt(640, 600).r, 0.2f) << "the game above is dimmed";
    EXPECT_GT(DistinctColors(300, 200, 1000, 330), 8) << "the text is drawn";

    // A press on the body of the sheet is swallowed and leaves it open, while the close button and
    // the dimmed area above both ask to go back to the game.
    InputState copy = ClickAt(400, 60);
    EXPECT_FALSE(copy.pointerReleased) << "the game sees no click";
    EXPECT_FALSE(copy.returnedToGame);
    EXPECT_TRUE(ShareSheet::IsOpen());
    // The next click gets the same answer, so HandleInput reports the wish to return and leaves
    // the sheet itself open.
    EXPECT_TRUE(ClickAt(880, 60).returnedToGame) << "close";
    EXPECT_TRUE(ClickAt(640, 600).returnedToGame) << "a tap above the sheet";
}

TEST_F(SystemSheetsTest, LinkNoteAsksForAClickAndTheToastSitsAtTheBottom) {
    // No sheet is opened here: being away through a link is enough to bring up the note, and any
    // corner of the screen will do for the click.
    AppFocus::Leave(AppFocus::Away::Link);
    Toast::Show("You just rewarded 50 coins for subscribing our channel");
    RenderFrame(kW, kH);
    SavePng("link_note.png");
    EXPECT_GT(Brightish(340, 300, 940, 420), 10000) << "the note card in the middle";
    EXPECT_GT(DistinctColors(200, 40, 1080, 92), 4) << "the toast";
    EXPECT_TRUE(ClickAt(10, 10).returnedToGame);
    // The click before this only set returnedToGame. After the explicit return, a click at the
    // same point passes through with pointerReleased intact.
    AppFocus::Return();
    InputState idle = ClickAt(10, 10);
    EXPECT_TRUE(idle.pointerReleased) << "in the game, the pointer is the game's";
}
}  // namespace
