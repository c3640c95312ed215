// The player's leaving and return: focus events, the share sheet, the toast and how the
// input carries them into a recording.
#include <gtest/gtest.h>

#include <vector>

#include "EngineTestSupport.h"
#include "platform/AppFocus.h"
#include "platform/Application.h"
#include "platform/Component.h"
#include "platform/FieldCodecs.h"
#include "platform/Input.h"
#include "platform/ShareSheet.h"
#include "platform/Time.h"
#include "platform/Toast.h"

namespace {
// Keeps every focus callback in the order it came, so a test can compare the whole sequence and
// notice a doubled event as well as a lost one.
class FocusProbe : public Component {
public:
    std::vector<bool> seen;
    void OnApplicationFocus(bool focused) override { seen.push_back(focused); }
    static void Describe(Fields<FocusProbe>&) {}
};
ZELVO_COMPONENT(FocusProbe);

class AppFocusTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The flag is static and one test switches it off, so it is set on the way in and again in
        // TearDown.
        ShareSheet::picturesSupported = true;
        probe = Make("Probe")->AddComponent<FocusProbe>();
        Step(1);
    }
    void TearDown() override {
        ShareSheet::picturesSupported = true;
        EngineTest::TearDown();
    }
    void ReturnByInput() {
        // The flag is put on the coming frame's input and takes effect only when Step(1) runs that
        // frame.
        Input::Next().returnedToGame = true;
        Step(1);
    }
    FocusProbe* probe = nullptr;
};

TEST_F(AppFocusTest, ShareSheetTakesFocusUntilThePlayerComesBackWhileFramesGoOn) {
    // The request is title, text, picture, then target app. An empty picture or target is left out
    // of the logged line.
    ASSERT_TRUE(ShareSheet::Open({"Zelvo Pursuit", "link", "icon", ""}));
    EXPECT_TRUE(ShareSheet::IsOpen());
    EXPECT_FALSE(Application::isFocused);
    EXPECT_EQ(AppFocus::Where(), AppFocus::Away::ShareSheet);
    EXPECT_TRUE(LogSink::Contains("Share sheet: \"Zelvo Pursuit\" \"link\" picture icon"));
    const float leftAt = Time::time;
    Step(120);
    // 120 frames make 2 seconds at 1/60 s each, so the clock must not stop while the focus is
    // away.
    EXPECT_NEAR(Time::time - leftAt, 2.0f, 1e-3f);
    ReturnByInput();
    EXPECT_FALSE(ShareSheet::IsOpen());
    EXPECT_TRUE(Application::isFocused);
    EXPECT_EQ(probe->seen, (std::vector<bool>{false, true}));
}

TEST_F(AppFocusTest, OnlyTheFirstLeaveAndTheFirstReturnAreEvents) {
    AppFocus::Leave(AppFocus::Away::Link);
    AppFocus::Leave(AppFocus::Away::Link);
    ReturnByInput();
    ReturnByInput();
    // Two leaves and two returns must shrink to one false and one true.
    EXPECT_EQ(probe->seen, (std::vector<bool>{false, true}));
}

TEST_F(AppFocusTest, ASheetThatCannotTakeTheRequestOpensNothing) {
    ShareSheet::picturesSupported = false;
    // The refusal has to come before any focus change, or the game would wait for a return from a
    // sheet that never opened.
    EXPECT_FALSE(ShareSheet::Open({"s", "t", "icon", ""}));
    EXPECT_TRUE(Application::isFocused);
    EXPECT_TRUE(probe->seen.empty());
    EXPECT_TRUE(ShareSheet::Open({"s", "t", "", "com.whatsapp"}));
    EXPECT_FALSE(ShareSheet::Open({"s", "again", "", ""})) << "one sheet at a time";
    // The refused second request must not overwrite the one already on show.
    EXPECT_EQ(ShareSheet::Current().text, "t");
    EXPECT_TRUE(LogSink::Contains("Share sheet: \"s\" \"t\" to com.whatsapp"));
}

TEST_F(AppFocusTest, LeavingAnotherWindowComesThroughTheInput) {
    Input::Next().leftGame = true;
    Step(1);
    EXPECT_EQ(AppFocus::Where(), AppFocus::Away::Window);
    Step(1);
    EXPECT_EQ(probe->seen, (std::vector<bool>{false})) << "an edge, not a held state";
}

TEST_F(AppFocusTest, InputTokensSurviveARecordingAndBadOnesAreRejected) {
    InputState s;
    s.pointerHeld = true;
    s.returnedToGame = true;
    s.reviewAnswer = 4;
    InputState back;
    ASSERT_TRUE(InputState::Parse(s.Serialize(), back));
    EXPECT_EQ(back, s);
    InputState plain;
    EXPECT_EQ(plain.Serialize().find("back"), std::string::npos) << "ordinary frames stay short";
    const std::string base = plain.Serialize();
    // Each bad token is added to a line that parses by itself, so the token alone causes the
    // rejection: a number out of range, a non-number and an unknown word.
    for (const char* bad : {" review=6", " review=x", " sideways"}) {
        InputState out;
        EXPECT_FALSE(InputState::Parse(base + bad, out)) << bad;
    }
}

TEST_F(AppFocusTest, ToastStaysForTheShortDurationAndCountsEveryShow) {
    // The count runs on across tests, so only the difference is checked.
    const int before = Toast::shownCount;
    Toast::Show("one");
    Toast::Show("two");
    EXPECT_EQ(Toast::shownCount, before + 2);
    EXPECT_EQ(Toast::lastText, "two");
    Step(60);
    EXPECT_TRUE(Toast::IsShowing());
    // 60 frames are 1 second and 121 are just over 2, which leaves the exact last frame open.
    Step(61);
    EXPECT_FALSE(Toast::IsShowing());
    EXPECT_TRUE(LogSink::Contains("Toast: one"));
}
}  // namespace
