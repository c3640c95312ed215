/*
 * Checks a panel that shows the pages of one pop-up type at a time. The first fixture builds a
 * panel by hand with four pages, two of them sharing a type, and reads each page's own active flag
 * after ShowPopUp. The second part loads the shipped template instead and closes it through its
 * buttons.
 */
#include "frontend/PopUpPage.h"

#include <gtest/gtest.h>

#include "../platform/EngineTestSupport.h"
#include "platform/Button.h"
#include "platform/SceneBuilder.h"

namespace {

class PopUpPageTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* root = Make("PopUpPanel");
        popUp = root->AddComponent<PopUpPage>();
        popUp->panel = Make("Panel", root->transform());
        // The panel starts hidden, so a visible panel afterwards is the work of ShowPopUp.
        popUp->panel->SetActive(false);
        const std::pair<const char*, ePopUpType> pages[] = {
            {"NoCoins", ePopUpType::insufficientCoins},
            {"CoinsEarned", ePopUpType::coinsOnWatch},
            {"CoinsEarnedBadge", ePopUpType::coinsOnWatch},
            {"Gift", ePopUpType::Rewardgift},
        };
        for (const auto& [name, type] : pages) {
            GameObject* page = Make(name, popUp->panel->transform());
            popUp->popUp.push_back({type, page});
        }
    }
    // The entry is the position in the page list of SetUp: 0 is NoCoins, 1 and 2 share
    // coinsOnWatch, 3 is Gift.
    bool Shown(int entry) const { return popUp->popUp[entry].page->activeSelf(); }

    PopUpPage* popUp = nullptr;
};

TEST_F(PopUpPageTest, RegistersItselfAsTheInstance) { EXPECT_EQ(PopUpPage::instance.Get(), popUp); }

TEST_F(PopUpPageTest, ShowsEveryPageOfTheTypeAndHidesTheOthers) {
    popUp->ShowPopUp(ePopUpType::coinsOnWatch);
    EXPECT_TRUE(popUp->panel->activeSelf());
    EXPECT_FALSE(Shown(0));
    EXPECT_TRUE(Shown(1));
    EXPECT_TRUE(Shown(2));
    EXPECT_FALSE(Shown(3));

    // A second call without closing the panel in between must also hide the pages of the previous
    // type.
    popUp->ShowPopUp(ePopUpType::insufficientCoins);
    EXPECT_TRUE(Shown(0));
    EXPECT_FALSE(Shown(1));
    EXPECT_FALSE(Shown(2));
}

TEST_F(PopUpPageTest, ATypeWithoutAPageShowsTheEmptyPanel) {
    // Gift is the last entry and the only one of type Rewardgift, so removing it leaves that type
    // without a page and three entries to check.
    popUp->popUp.pop_back();
    popUp->ShowPopUp(ePopUpType::Rewardgift);
    EXPECT_TRUE(popUp->panel->activeSelf());
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Shown(i));
}

TEST_F(PopUpPageTest, CallableByNameWithTheTypeNumber) {
    // The message carries a plain number: 6 selects Rewardgift, so the Gift page at entry 3 shows.
    // Renumbering the enum would break callers of this kind.
    popUp->gameObject->SendMessage("ShowPopUp", Value(6));
    EXPECT_TRUE(Shown(3));
    EXPECT_FALSE(Shown(1));
}

}  // namespace

namespace {

class PopUpPanelTemplateTest : public EngineTest {};

TEST_F(PopUpPanelTemplateTest, HasAPageOfEachTypeAndItsButtonsCloseThePanel) {
    GameObject* root = Instantiate(Resources::Load("ui/PopUpPanel"));
    ASSERT_NE(root, nullptr);
    Step(1);
    auto* popUp = root->GetComponent<PopUpPage>();
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(PopUpPage::instance.Get(), popUp);
    EXPECT_FALSE(popUp->panel->activeSelf());
    for (ePopUpType type : {ePopUpType::insufficientCoins, ePopUpType::coinsOnWatch, ePopUpType::Rewardgift}) {
        popUp->ShowPopUp(type);
        // Counts the visible pages, so a type with no page or with two in the template fails the
        // check for exactly 1 below.
        int shown = 0;
        for (const PopUpContenttData& entry : popUp->popUp)
            if (entry.page->activeSelf()) {
                ++shown;
                EXPECT_EQ(entry.popUpType, type);
                // The button is clicked while its page shows; the panel must be hidden by it
                // before the next type opens it again.
                entry.page->transform()->Find("OkButton")->GetComponent<Button>()->Click();
            }
        EXPECT_EQ(shown, 1);
        EXPECT_FALSE(popUp->panel->activeSelf());
    }
}

}  // namespace
