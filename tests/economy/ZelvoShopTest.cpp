/*
 * Exercises the car shop: browsing, buying, unlocking, stats and starting a run. The first fixture
 * builds a page in code with 17 cars whose stats and prices follow simple formulas, so expected
 * numbers can be worked out from a car's index. Cars 0 to 12 belong to the regular tab and 13 to
 * 16 to the pro tab. Coins, bought cars and the current car are kept in preferences, while the
 * tab, the gift mode and the daily grant are static fields that outlive a page. The second fixture
 * loads the designed page and checks its cars and buttons.
 */
#include "economy/ZelvoShop.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <set>

#include "../platform/EngineTestSupport.h"
#include "../platform/TempDir.h"
#include "frontend/PopUpPage.h"
#include "game/CarFireController.h"
#include "game/ZelvoCar.h"
#include "game/ZelvoGameController.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/MemoryPrefStore.h"
#include "platform/MeshRenderer.h"
#include "platform/Prefs.h"
#include "platform/SceneBuilder.h"
#include "platform/SqlitePrefStore.h"
#include "platform/Text.h"

namespace {

const Color kPaint{0.8f, 0.1f, 0.1f, 1};

// A shop of 13 regular and 4 pro cars; car i has speed 10 + i, price 100 × (i + 1).
class ZelvoShopTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Prefs::Use(std::make_unique<MemoryPrefStore>());
        // These static fields carry over from one test to the next, so they are put back before
        // each one.
        ZelvoShop::isprocar = false;
        ZelvoShop::giftCar = false;
        ZelvoGameController::reward = false;
        ZelvoGameController::rewardCar = 0;
        controller = Make("GameController")->AddComponent<ZelvoGameController>();
        popUp = Make("PopUpPanel")->AddComponent<PopUpPage>();
        popUp->panel = Make("Panel", popUp->transform());
        noCoinsPage = Make("NoCoins", popUp->panel->transform());
        popUp->popUp.push_back({ePopUpType::insufficientCoins, noCoinsPage});
        // Hidden at first, so that an active panel in a test means the shop asked for a pop-up.
        popUp->panel->SetActive(false);
    }
    void TearDown() override {
        ZelvoShop::isprocar = false;
        EngineTest::TearDown();
    }

    // Makes car i in the template scene. The shop shows a separate copy named "car" plus the
    // index, so repainting the copy leaves the template's paint alone.
    GameObject* CarTemplate(int i) {
        GameObject* t = Engine::Get().TemplateScene().CreateObject("Car" + std::to_string(i));
        auto* car = t->AddComponent<ZelvoCar>();
        car->speed = 10 + static_cast<float>(i);
        car->rotateSpeed = 100 + 5 * static_cast<float>(i);
        // The remainders give health from 10 to 14 and damage from 1 to 3. Neither is highest on
        // the last car, so a maximum taken from that car alone would be noticed.
        car->health = 10 + static_cast<float>(i % 5);
        car->damage = 1 + i % 3;
        car->firetime = 8 + 0.5f * static_cast<float>(i);
        car->sheldtime = 9;
        // Car 11 is the one gift car. Cars 5 and 15, one on each tab, carry a gun.
        car->giftcar = i == 11;
        if (i == 5 || i == 15) t->AddComponent<CarFireController>();
        Transform* base = Engine::Get().TemplateScene().CreateObject("Base", t->transform())->transform();
        // HullColor() looks the hull up by the path Base/Chasis/Hull, so the spelling here has to
        // match.
        Transform* chassis = Engine::Get().TemplateScene().CreateObject("Chasis", base)->transform();
        GameObject* hull = Engine::Get().TemplateScene().CreateObject("Hull", chassis);
        hull->AddComponent<MeshRenderer>()->material.color = kPaint;
        return t;
    }

    Text* Label(const std::string& name, Transform* parent) { return Make(name, parent)->AddComponent<Text>(); }

    // The page as the scene builds it: inactive until the menu opens it.
    ZelvoShop* MakeShop(int editorCurrentItem = 0) {
        GameObject* page = Make("Shop");
        page->SetActive(false);
        shop = page->AddComponent<ZelvoShop>();
        // Only car 0 starts unlocked, with a lockState of 1. Prices run from 100 for car 0 to 1700
        // for car 16.
        for (int i = 0; i < 17; ++i) shop->items.push_back({CarTemplate(i), i == 0 ? 1 : 0, 100 * (i + 1)});
        shop->currentItem = editorCurrentItem;
        Transform* stats = page->transform();
        // Each pass goes one level deeper, which builds the path Base/contant/statisticbar/Stats
        // that StatText() and StatFill() look up.
        for (const char* part : {"Base", "contant", "statisticbar", "Stats"}) stats = Make(part, stats)->transform();
        for (const char* stat : {"Speed", "RotateSpeed", "Health", "Damage"}) {
            Transform* s = Make(stat, stats)->transform();
            Make("Full", s)->AddComponent<Image>();
            Label("Text", s);
            Label("Max", s);
        }
        hint = Make("healpPpro", page->transform()->Find("Base/contant"));
        shop->moneyText = Label("Money", page->transform());
        GameObject* buy = Make("BuyButton", page->transform());
        shop->buttonbuy = buy;
        shop->priceText = Label("Price", buy->transform());
        shop->imagecoin = Make("Coin", buy->transform());
        shop->buttonSelectItem = Make("Select", page->transform())->AddComponent<Button>();
        shop->buttonNextItem = Make("Next", page->transform())->AddComponent<Button>();
        shop->buttonPrevItem = Make("Prev", page->transform())->AddComponent<Button>();
        shop->textFirePowerVal = Label("Fire", page->transform());
        shop->textShieldPowerVal = Label("Shield", page->transform());
        GameObject* badge = Make("Badge", page->transform());
        // The trailing space belongs to the text, which a later test compares whole.
        Label("Text", badge->transform())->text = "AUTO FIRE ";
        shop->autoFireText = badge;
        shop->btncarmod = Make("TabCars", page->transform());
        shop->btncarmod->AddComponent<Image>();
        shop->btnprocarmod = Make("TabPro", page->transform());
        shop->btnprocarmod->AddComponent<Image>();
        // The gift tab gets no Image; its selection is checked by its scale alone.
        shop->giftCarmod = Make("TabGift", page->transform());
        shop->spriteselect = "button";
        shop->spritunselect = "panel";
        shop->platform = Make("Platform");
        shop->platform->SetActive(false);
        shop->itemIconPosition = {0, 0.2f, 0};
        return shop;
    }
    void Open() {
        shop->gameObject->SetActive(true);
        Step(1);
    }

    GameObject* Shown() const { return shop->currentIcon.Get(); }
    std::string StatText(const std::string& stat) const {
        return shop->transform()->Find("Base/contant/statisticbar/Stats/" + stat + "/Text")->GetComponent<Text>()->text;
    }
    float StatFill(const std::string& stat) const {
        return shop->transform()->Find("Base/contant/statisticbar/Stats/" + stat + "/Full")->GetComponent<Image>()->fillAmount;
    }
    std::string Badge() const { return shop->autoFireText->GetComponentInChildren<Text>(true)->text; }
    Color HullColor() const { return Shown()->transform()->Find("Base/Chasis/Hull")->GetComponent<MeshRenderer>()->material.color; }
    bool SelectShown() const { return shop->buttonSelectItem->gameObject->activeSelf(); }

    ZelvoGameController* controller = nullptr;
    PopUpPage* popUp = nullptr;
    GameObject* noCoinsPage = nullptr;
    GameObject* hint = nullptr;
    ZelvoShop* shop = nullptr;
};

TEST_F(ZelvoShopTest, FirstOpeningShowsTheEditorCarAndStoresItWhenUnlocked) {
    MakeShop(0);
    Prefs::SetInt("Money", 250);
    Open();
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(Shown()->name, "car0");
    EXPECT_EQ(Shown()->transform()->position(), Vector3(0, 0.2f, 0));
    EXPECT_TRUE(shop->platform->activeSelf());
    EXPECT_EQ(shop->priceText->text, "GO!");
    EXPECT_FALSE(shop->imagecoin->activeSelf());
    // The fallback of -1 tells a stored car 0 from no stored car.
    EXPECT_EQ(Prefs::GetInt("CurrentCar", -1), 0);
    EXPECT_TRUE(LogSink::Contains("currentcar=0"));
    EXPECT_EQ(shop->moneyLeft, 250);
    EXPECT_EQ(shop->moneyText->text, "250");
    // Car 0 has a firetime of 8 and a sheldtime of 9, and a regular car shows both out of 10.
    EXPECT_EQ(shop->textFirePowerVal->text, "8/10");
    EXPECT_EQ(shop->textShieldPowerVal->text, "9/10");
}

TEST_F(ZelvoShopTest, LockedCarIsABlackSilhouetteWithItsPriceAndNotStored) {
    MakeShop(0);
    Open();
    shop->ChangeItem(1);
    EXPECT_EQ(Shown()->name, "car1");
    EXPECT_EQ(shop->priceText->text, "200 Coins");
    EXPECT_TRUE(shop->imagecoin->activeSelf());
    EXPECT_TRUE(SelectShown());
    EXPECT_EQ(HullColor(), Color(0, 0, 0, 1));
    // Looking at a locked car does not change the stored choice, so car 0 stays current.
    EXPECT_EQ(Prefs::GetInt("CurrentCar", -1), 0);
    // Once unlocked, a fresh copy wears its own paint.
    Prefs::SetInt("car1", 1);
    // A step of 0 shows the same car again as a new copy, which takes up the changed lock state.
    shop->ChangeItem(0);
    EXPECT_EQ(HullColor(), kPaint);
    EXPECT_EQ(Prefs::GetInt("CurrentCar", -1), 1);
}

TEST_F(ZelvoShopTest, BrowsingWrapsOnBothTabs) {
    MakeShop(0);
    Open();
    struct Case { bool pro; int from; int step; int to; };
    // Each tab wraps within its own range, 0 to 12 or 13 to 16. On the regular tab 12 + 1 gives 0,
    // and on the pro tab 13 - 1 gives 16.
    const Case cases[] = {
        {false, 12, 1, 0}, {false, 0, -1, 12}, {false, 5, 1, 6},
        {true, 16, 1, 13}, {true, 13, -1, 16}, {true, 14, 1, 15},
    };
    for (const Case& c : cases) {
        ZelvoShop::isprocar = c.pro;
        shop->currentItem = c.from;
        shop->ChangeItem(c.step);
        EXPECT_EQ(shop->currentItem, c.to) << c.pro << " " << c.from << " " << c.step;
        EXPECT_EQ(Shown()->name, "car" + std::to_string(c.to));
    }
}

TEST_F(ZelvoShopTest, ProCarsCountAsUnlockedAndShowTheirGun) {
    MakeShop(0);
    Open();
    shop->ChangeCarMode(1);
    EXPECT_TRUE(ZelvoShop::isprocar);
    EXPECT_EQ(shop->currentItem, 13);
    // Car 13 has a lockState of 0 and no stored "car13", yet it is offered as owned because it is
    // a pro car.
    EXPECT_EQ(shop->priceText->text, "GO!");
    // Car 13 has a firetime of 8 + 0.5 × 13 = 14.5, and a pro car shows it out of 15.
    EXPECT_EQ(shop->textFirePowerVal->text, "14.5/15");
    // The badge follows the CarFireController: car 13 has none, while car 15, two steps on, has
    // one.
    EXPECT_FALSE(shop->autoFireText->activeSelf());
    EXPECT_EQ(shop->btnprocarmod->GetComponent<Image>()->sprite, "button");
    // The tab that is not selected shrinks to 0.85, and the selected one stands at 1.
    EXPECT_EQ(shop->btncarmod->transform()->localScale, Vector3(0.85f));
    EXPECT_EQ(Prefs::GetString("ProSelectionHelpShow"), "true");
    EXPECT_FALSE(hint->activeSelf());
    shop->ChangeItem(2);
    EXPECT_EQ(shop->currentItem, 15);
    EXPECT_TRUE(shop->autoFireText->activeSelf());
    EXPECT_EQ(Badge(), "AUTO FIRE ");
}

TEST_F(ZelvoShopTest, TabChangesAndShowProCarsOnTheRegularTab) {
    MakeShop(0);
    Open();
    shop->ChangeCarMode(2);
    EXPECT_TRUE(ZelvoShop::giftCar);
    EXPECT_EQ(shop->currentItem, 0);  // 20 wraps to car 0
    EXPECT_EQ(shop->giftCarmod->transform()->localScale, Vector3(1));
    shop->ChangeCarMode(0);
    EXPECT_FALSE(ZelvoShop::giftCar);
    EXPECT_EQ(shop->btncarmod->GetComponent<Image>()->sprite, "button");
    EXPECT_EQ(shop->btncarmod->transform()->localScale, Vector3(1));
    // Has no effect while the regular tab is selected. The mode 7 below matches no tab and leaves
    // the shown car alone as well.
    shop->ShowProCars();
    EXPECT_EQ(shop->currentItem, 0);
    shop->ChangeCarMode(7);
    EXPECT_EQ(shop->currentItem, 0);
}

TEST_F(ZelvoShopTest, ProTabHintShowsUntilThePROTabWasVisited) {
    for (bool visited : {false, true}) {
        if (visited) Prefs::SetString("ProSelectionHelpShow", "true");
        MakeShop(0);
        Open();
        EXPECT_EQ(hint->activeSelf(), !visited);
    }
}

TEST_F(ZelvoShopTest, BuyingWithExactlyTheCoinsHeldLeavesNoneAndTurnsTheButtonIntoGo) {
    // Car 2 costs 100 × 3 = 300, the whole balance, so holding exactly the price must be enough.
    Prefs::SetInt("Money", 300);
    MakeShop(2);
    Open();
    shop->SelectItem();
    EXPECT_EQ(Prefs::GetInt("Money"), 0);
    EXPECT_EQ(Prefs::GetInt("car2"), 1);
    // The purchase is recorded twice, under "car2" in the preferences and in the lockState of the
    // open page.
    EXPECT_EQ(shop->items[2].lockState, 1);
    EXPECT_EQ(shop->priceText->text, "GO!");
    EXPECT_EQ(Prefs::GetInt("CurrentCar"), 2);
    EXPECT_EQ(HullColor(), kPaint);
    EXPECT_FALSE(popUp->panel->activeSelf());
}

TEST_F(ZelvoShopTest, TooFewCoinsShowsTheInsufficientCoinsPageAndChangesNothing) {
    // One coin less than the price of car 2.
    Prefs::SetInt("Money", 299);
    MakeShop(2);
    Open();
    shop->SelectItem();
    EXPECT_TRUE(popUp->panel->activeSelf());
    EXPECT_TRUE(noCoinsPage->activeSelf());
    EXPECT_TRUE(LogSink::Contains("No money To purchase"));
    EXPECT_EQ(Prefs::GetInt("Money"), 299);
    EXPECT_FALSE(Prefs::HasKey("car2"));
    EXPECT_EQ(shop->priceText->text, "300 Coins");
}

TEST_F(ZelvoShopTest, CoinsCreditedWhileThePageIsOpenAreNotLostByAPurchase) {
    Prefs::SetInt("Money", 100);
    MakeShop(2);
    Open();
    // The page opened with 100 coins. Judged by that figure the purchase would be refused, and
    // written back from it the credit would be lost. With the balance read afresh, 600 - 300
    // leaves 300.
    Prefs::SetInt("Money", 600);  // a watched video pays while the shop is open
    shop->SelectItem();
    EXPECT_EQ(Prefs::GetInt("car2"), 1);
    EXPECT_EQ(Prefs::GetInt("Money"), 300);
}

// A write failing halfway through a purchase on the player's file: the coins, the car and the
// current car stay as they were on disk until the whole purchase lands.
TEST_F(ZelvoShopTest, APurchaseReachesTheFileWholeOrNotAtAll) {
    TempDir dir;
    const auto file = dir / "prefs.sqlite";
    SqlitePrefStore* store = UseStoreFile(file);
    // Stored before the fault is set, so 6500 is what the file holds when the purchase fails.
    Prefs::SetInt("Money", 6500);
    int rows = 0;
    // Only the second row fails, so the purchase breaks off after one row has already been
    // accepted.
    store->writeFault = [&] { return ++rows == 2 ? SQLITE_FULL : SQLITE_OK; };
    MakeShop(2);
    Open();
    shop->SelectItem();
    EXPECT_EQ(Prefs::GetInt("Money"), 6200) << "the run goes on with the purchase";

    // Reads through a second store on the same file, since the running store already answers with
    // the new values. A result of -1 means the key is not on disk.
    auto onDisk = [&](const char* key) { return SqlitePrefStore(file).GetInt(key, -1); };
    EXPECT_EQ(onDisk("Money"), 6500);
    EXPECT_EQ(onDisk("car2"), -1);
    EXPECT_EQ(onDisk("CurrentCar"), -1);

    store->writeFault = nullptr;
    // The failed values were kept in memory, so a later flush still brings the whole purchase to
    // the file.
    EXPECT_TRUE(store->Flush());
    EXPECT_EQ(onDisk("Money"), 6200);
    EXPECT_EQ(onDisk("car2"), 1);
    EXPECT_EQ(onDisk("CurrentCar"), 2);
}

TEST_F(ZelvoShopTest, LockedGiftCarShowsGiftAndNoPriceOrSelectButton) {
    MakeShop(11);
    Open();
    EXPECT_FALSE(shop->buttonbuy->activeSelf());
    EXPECT_FALSE(shop->priceText->gameObject->activeSelf());
    EXPECT_FALSE(SelectShown());
    EXPECT_TRUE(shop->autoFireText->activeSelf());
    // The badge has two uses: it reads "GIFT" on a locked gift car and announces the gun on a car
    // that carries one.
    EXPECT_EQ(Badge(), "GIFT");
    // A regular locked car hides the badge again.
    shop->ChangeItem(-1);
    EXPECT_FALSE(shop->autoFireText->activeSelf());
    EXPECT_TRUE(SelectShown());
}

TEST_F(ZelvoShopTest, StatMaximaAreComputedOnceOnTheFirstOpening) {
    MakeShop(16);
    // Car 16 belongs to the pro tab, so the flag is set before the page opens on it.
    ZelvoShop::isprocar = true;
    Open();
    // Highest values over all 17 cars: speed 10 + 16, rotation 100 + 5 × 16, health 10 + 4 and
    // damage 1 + 2.
    EXPECT_EQ(shop->speedMax, 26);
    EXPECT_EQ(shop->rotateSpeedMax, 180);
    EXPECT_EQ(shop->healthMax, 14);
    EXPECT_EQ(shop->damageMax, 3);
    EXPECT_EQ(StatText("Speed"), "26/26");
    EXPECT_EQ(StatFill("Speed"), 1.0f);
    // Car 16 has damage 1 + 16 % 3 = 2, below the 3 that other cars reach.
    EXPECT_EQ(StatText("Damage"), "2/3");
    EXPECT_EQ(shop->transform()->Find("Base/contant/statisticbar/Stats/Health/Max")->GetComponent<Text>()->text, "14");

    // Kept for the life of the page: a faster car added later does not raise them.
    shop->gameObject->SetActive(false);
    // Changes the template, from which the next opening makes its copy. The maximum stays at 26,
    // so the fill becomes 52 / 26 = 2 and is not capped at 1.
    shop->items[16].itemIcon->GetComponent<ZelvoCar>()->speed = 52;
    Open();
    EXPECT_EQ(shop->speedMax, 26);
    EXPECT_EQ(StatFill("Speed"), 2.0f);
}

TEST_F(ZelvoShopTest, EditorMaximaAreKept) {
    MakeShop(0);
    shop->speedMax = 40;
    Open();
    EXPECT_EQ(shop->speedMax, 40);
    // One maximum set by hand is enough to skip the computing of all four, so health keeps its 0.
    EXPECT_EQ(shop->healthMax, 0);
    // Car 0 has speed 10, and 10 / 40 is 0.25.
    EXPECT_EQ(StatFill("Speed"), 0.25f);
    EXPECT_EQ(StatFill("Health"), 0.0f);  // no maximum: an empty bar, not a division by zero
}

TEST_F(ZelvoShopTest, SelectingAnUnlockedCarHandsItsTemplateToTheControllerAndStartsTheRun) {
    MakeShop(0);
    Open();
    // Remembered here because the shop gives up its shown copy when the run starts.
    GameObject* shown = Shown();
    shop->SelectItem();
    EXPECT_TRUE(controller->gameStarted);
    ASSERT_TRUE(controller->playerObject);
    EXPECT_EQ(controller->playerObject->gameObject->tag, "Player");
    EXPECT_EQ(controller->playerObject->speed, 10);
    EXPECT_FALSE(shop->gameObject->activeSelf());
    EXPECT_FALSE(shop->platform->activeSelf());
    // The copy is only marked for destruction within this frame, so the old pointer can still be
    // read here.
    EXPECT_TRUE(shown->IsDestroyPending());
}

TEST_F(ZelvoShopTest, BrowseAndSelectInputPressOncePerPress) {
    Prefs::SetInt("Money", 1000);
    MakeShop(0);
    Open();
    Open();  // Start bound the buttons
    InputState held;
    held.horizontal = 1;
    // Holding the direction for five frames moves one car on. Another move needs a frame with no
    // input in between, which is why empty states are fed in below.
    for (int i = 0; i < 5; ++i) {
        Input::SetNext(held);
        Step(1);
    }
    EXPECT_EQ(shop->currentItem, 1);
    Input::SetNext({});
    Step(1);
    InputState left;
    left.horizontal = -1;
    Input::SetNext(left);
    Step(1);
    EXPECT_EQ(shop->currentItem, 0);
    Input::SetNext({});
    Step(1);
    // Returns to car 1, which is locked and costs 200, so that the select input has something to
    // buy: 1000 - 200 leaves 800.
    Input::SetNext(held);
    Step(1);
    Input::SetNext({});
    Step(1);
    // The select input buys through the select button's click.
    InputState submit;
    submit.submitHeld = submit.submitPressed = true;
    Input::SetNext(submit);
    Step(1);
    EXPECT_EQ(Prefs::GetInt("car1"), 1);
    EXPECT_EQ(Prefs::GetInt("Money"), 800);
}

TEST_F(ZelvoShopTest, TheSelectInputBuysALockedGiftCarThroughTheHiddenButton) {
    // Exactly the price of car 11, 100 × 12.
    Prefs::SetInt("Money", 1200);
    MakeShop(11);
    Open();
    Step(1);
    ASSERT_FALSE(SelectShown());
    InputState submit;
    submit.submitHeld = submit.submitPressed = true;
    Input::SetNext(submit);
    Step(1);
    EXPECT_EQ(Prefs::GetInt("car11"), 1);
    EXPECT_EQ(Prefs::GetInt("Money"), 0);
}

TEST_F(ZelvoShopTest, ShownCarSpinsAndKeepsItsHeadingForTheNextCar) {
    MakeShop(0);
    Open();
    Step(30, 0.01f);
    const float heading = Shown()->transform()->eulerAngles().y;
    // The car turns 100 degrees a second: about 1.67 from the 1/60 s frame in Open() and 30 from
    // the thirty steps of 0.01 s, so about 31.67 in all.
    EXPECT_NEAR(heading, 100.0f / 60 + 30 * 100 * 0.01f, 0.01f);
    shop->ChangeItem(1);
    EXPECT_NEAR(Shown()->transform()->eulerAngles().y, heading, 1e-3f);
    shop->gameObject->SetActive(false);
    // Closing the page removes the shown car, but the heading is kept in itemRotation for the next
    // one.
    EXPECT_NEAR(shop->itemRotation, heading, 1e-3f);
    EXPECT_FALSE(shop->currentIcon);
}

TEST_F(ZelvoShopTest, FreeUnlockIsStoredUnlessItIsTheDailyGrant) {
    MakeShop(3);
    Open();
    // With no grant pending, the car on show is the one unlocked, and the unlock is written to the
    // preferences.
    shop->UnlockRewardCar();
    EXPECT_EQ(Prefs::GetInt("car3"), 1);
    EXPECT_EQ(shop->priceText->text, "GO!");

    // A granted regular car lasts for the process only.
    ZelvoGameController::reward = true;
    ZelvoGameController::rewardCar = 4;
    // While reward is set, rewardCar picks the car: 4 is unlocked although the page shows 3. The
    // flag is used up by this.
    shop->UnlockItemByPurchase();
    EXPECT_FALSE(ZelvoGameController::reward);
    EXPECT_EQ(shop->items[4].lockState, 1);
    EXPECT_FALSE(Prefs::HasKey("car4"));
}

TEST_F(ZelvoShopTest, DailyGrantOfCar13EndsAtTheUnlockCheck) {
    MakeShop(0);
    Open();
    ZelvoGameController::reward = true;
    ZelvoGameController::rewardCar = 13;
    // A pro car already counts as unlocked, so the method stops after moving currentItem to 13.
    // The flag, the lock state, the preferences and the car on show stay as they were.
    shop->UnlockItemByPurchase();
    EXPECT_EQ(shop->currentItem, 13);
    EXPECT_TRUE(ZelvoGameController::reward);  // left as it was
    EXPECT_EQ(shop->items[13].lockState, 0);
    EXPECT_FALSE(Prefs::HasKey("car13"));
    EXPECT_EQ(Shown()->name, "car0");  // nothing shown afresh
}

TEST_F(ZelvoShopTest, ChangeCarIngexShowsTheGiftCarClaimedLast) {
    controller->valGiftCars = {10, 11, 12};
    MakeShop(0);
    Open();
    shop->ChangeCarIngex();  // nothing claimed yet
    EXPECT_EQ(shop->currentItem, 0);
    // The claim number counts from 1, so 2 picks the second entry of valGiftCars, car 11.
    Prefs::SetInt("currentReward", 2);
    shop->ChangeCarIngex();
    EXPECT_EQ(shop->currentItem, 11);
    EXPECT_EQ(Shown()->name, "car11");
}

TEST_F(ZelvoShopTest, CoinDisplaysFollowTheBalance) {
    Prefs::SetInt("Money", 42);
    controller->textMoney.push_back(Label("MenuCoins", nullptr));
    MakeShop(0);
    // No step follows, because the displays must be right as soon as the page is activated.
    shop->gameObject->SetActive(true);
    EXPECT_EQ(shop->moneyText->text, "42");
    EXPECT_EQ(controller->textMoney[0]->text, "42");
}

}  // namespace

namespace {

// The shop page as designed: its cars, prices and page objects.
class ShopPageTemplateTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Prefs::Use(std::make_unique<MemoryPrefStore>());
        ZelvoShop::isprocar = false;
        page = Instantiate(Resources::Load("ui/ShopPage"));
        // A fatal failure in SetUp keeps the test body from running, so the tests can use page and
        // shop without checking them again.
        ASSERT_NE(page, nullptr);
        shop = page->GetComponent<ZelvoShop>();
        ASSERT_NE(shop, nullptr);
    }
    static const ZelvoCar& Car(const ShopItem& item) { return *item.itemIcon->GetComponent<ZelvoCar>(); }
    // Divides each stat by a fixed number to bring them to a similar scale and adds them into one
    // figure for comparing cars. Speed 10, rotation 100, health 10, damage 1 and times of 8 and 9
    // give 0.5 + 0.5 + 0.5 + 0.33 + 0.8 + 0.9, about 3.53.
    static float Performance(const ZelvoCar& c) {
        return c.speed / 20 + c.rotateSpeed / 200 + c.health / 20 + static_cast<float>(c.damage) / 3 + c.firetime / 10 +
               c.sheldtime / 10;
    }

    GameObject* page = nullptr;
    ZelvoShop* shop = nullptr;
};

TEST_F(ShopPageTemplateTest, ThirteenRegularCarsWithRisingPricesAndFourProCars) {
    ASSERT_GE(shop->items.size(), 17u);
    // Cars with the same six stats fall together into one entry, so the size check after the loop
    // fails when two cars are alike.
    std::set<std::vector<float>> looks;
    int guns = 0;
    for (size_t i = 0; i < shop->items.size(); ++i) {
        SCOPED_TRACE(i);
        const ShopItem& item = shop->items[i];
        ASSERT_TRUE(item.itemIcon);
        const ZelvoCar& car = Car(item);
        looks.insert({car.speed, car.rotateSpeed, car.health, static_cast<float>(car.damage), car.firetime, car.sheldtime});
        EXPECT_NE(item.itemIcon->transform()->Find("Base/Chasis"), nullptr);
        EXPECT_EQ(item.lockState, i == 0 ? 1 : 0);
        EXPECT_EQ(car.giftcar, i >= 10 && i <= 12);
        if (i >= 13 && item.itemIcon->GetComponent<CarFireController>()) ++guns;
        // Price and performance must rise from car 1 to car 12, each compared with the car before
        // it. Car 0 has no predecessor, and the pro cars are left out of the comparison.
        if (i == 0 || i > 12) continue;
        const ShopItem& previous = shop->items[i - 1];
        EXPECT_GT(item.price, previous.price);
        EXPECT_GT(Performance(car), Performance(Car(previous)));
    }
    EXPECT_EQ(looks.size(), shop->items.size());
    EXPECT_GE(guns, 1);
}

TEST_F(ShopPageTemplateTest, OpensOnTheFirstCarWithItsStatsAndStartsTheRunWithIt) {
    auto* controller = Make("GameController")->AddComponent<ZelvoGameController>();
    page->SetActive(true);
    Step(2);
    ASSERT_TRUE(shop->currentIcon);
    EXPECT_EQ(shop->currentIcon->name, "car0");
    EXPECT_TRUE(shop->platform->activeInHierarchy());
    EXPECT_TRUE(shop->shopCamera->activeInHierarchy());
    EXPECT_EQ(shop->priceText->text, "GO!");
    // Holds only if another car is faster than car 0, so the maximum cannot come from the shown
    // car alone.
    EXPECT_GT(shop->speedMax, Car(shop->items[0]).speed);
    EXPECT_FALSE(shop->autoFireText->activeSelf());
    EXPECT_TRUE(page->transform()->Find("Base/contant/healpPpro")->gameObject->activeSelf());

    // The tab and browse buttons as a player presses them.
    page->transform()->Find("Base/contant/Tabs/TabPro")->GetComponent<Button>()->Click();
    EXPECT_EQ(shop->currentItem, 13);
    shop->buttonNextItem->Click();
    EXPECT_EQ(shop->currentItem, 14);
    page->transform()->Find("Base/contant/Tabs/TabCars")->GetComponent<Button>()->Click();
    // The regular tab opens at car 0, so one step back wraps round to car 12.
    shop->buttonPrevItem->Click();
    EXPECT_EQ(shop->currentItem, 12);
    EXPECT_FALSE(shop->buttonbuy->activeSelf());  // a gift car
    // Wraps from car 12 to car 0, which is unlocked, so the select click starts the run and closes
    // the page.
    shop->buttonNextItem->Click();
    shop->buttonSelectItem->Click();
    EXPECT_TRUE(controller->gameStarted);
    EXPECT_FALSE(page->activeSelf());
}

}  // namespace
