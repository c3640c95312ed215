// The bot's check for a page's controls remembers a button it found, and still sees it go.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "../platform/EngineTestSupport.h"
#include "app/AutopilotControls.h"
#include "platform/Button.h"

namespace {

class AutopilotControlsFollowTest : public EngineTest {
protected:
    // Adds a button with a single click call to a new object under the parent. Without an
    // argument, call.argument keeps its default value.
    Button* Caller(const std::string& name, Transform* parent, const std::string& method, const char* argument = nullptr) {
        Button* b = Make(name, parent)->AddComponent<Button>();
        PersistentCall call;
        call.method = method;
        if (argument) call.argument = Value(std::string(argument));
        b->onClick.push_back(call);
        return b;
    }
};

TEST_F(AutopilotControlsFollowTest, AnAnswerFollowsThePageAfterEveryKindOfChange) {
    // One instance answers for all the steps, so what it remembered in an earlier step is put to
    // the test by the next change.
    AutopilotControls controls;
    GameObject* page = Make("Page");
    GameObject* elsewhere = Make("Elsewhere");
    GameObject* row = Make("Row", page->transform());
    Button* play = nullptr;
    // The steps build on each other and must run in this order. The lambdas capture play by
    // reference because it is still null when the list is built and is only set by the second
    // step.
    const std::vector<std::tuple<std::string, std::function<void()>, bool>> steps = {
        {"a page without the control", [] {}, false},
        {"a button calling it, hidden and deep", [&] {
             play = Caller("Play", row->transform(), "StartGame");
             play->gameObject->SetActive(false);
         }, true},
        {"the found button moved out of the page", [&] { play->transform()->SetParent(elsewhere->transform()); }, false},
        {"back in", [&] { play->transform()->SetParent(page->transform()); }, true},
        {"a second caller beside it, the found one destroyed", [&] {
             // The second caller exists before the found one is destroyed, so the answer must move
             // on to Later and stay true. It sits in Row, which is why taking Row out in the next
             // step leaves the page without a caller.
             Caller("Later", row->transform(), "StartGame");
             Destroy(play->gameObject);
             Step(1);
         }, true},
        {"its row taken out of the page", [&] { row->transform()->SetParent(elsewhere->transform()); }, false},
        {"a button with another argument", [&] { Caller("Other", page->transform(), "ShowingPage", "Shop"); }, false},
        {"one with the argument asked for", [&] { Caller("Store", page->transform(), "ShowingPage", "Store"); }, true},
    };
    // One match from the list is enough: StartGame alone gives true in the early steps.
    // ShowingPage=Store needs the method and the argument to agree, so the button with Shop leaves
    // the answer false.
    for (const auto& [what, change, expected] : steps) {
        change();
        EXPECT_EQ(controls.Has(*page, {"ShowingPage=Store", "StartGame"}), expected) << what;
        // Nothing changed since the line above, so this checks the answer when the page is as it
        // was at the last question.
        EXPECT_EQ(controls.Has(*page, {"ShowingPage=Store", "StartGame"}), expected) << what << ", asked again";
    }
    // Another control list on the same page is its own question.
    EXPECT_FALSE(controls.Has(*page, {"StartGame"}));
    // Row was moved here with Later still inside, so Elsewhere now has the StartGame caller that
    // the page lost.
    EXPECT_TRUE(controls.Has(*elsewhere, {"StartGame"}));
}

}  // namespace
