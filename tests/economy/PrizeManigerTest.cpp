/*
 * Drives PrizeManiger, a screen where keys open boxes that pay coins. The first fixture builds a
 * machine by hand from parallel lists, in which one index stands for the same box in the lock,
 * prize and amount lists, and checks the deal, the opening of boxes, the key display, the delayed
 * button and the lock animation. The second loads the page from its resource and opens boxes by
 * clicking their buttons. Keys and coins pass through the "Key" and "Money" preferences, so tests
 * set those to stage a case and read them for the result.
 */
#include "economy/PrizeManiger.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "../platform/EngineTestSupport.h"
#include "frontend/ScaleInOut.h"
#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/AudioSource.h"
#include "platform/Button.h"
#include "platform/SceneBuilder.h"

namespace {

// A machine of five boxes, three key icons and the two end-of-keys buttons.
class PrizeManigerTest : public EngineTest {
protected:
    // Kept in ascending order, because a sorted copy of a deal is compared with this list
    // directly.
    const std::vector<int> amounts{10, 20, 50, 100, 500};

    void SetUp() override {
        EngineTest::SetUp();
        Prefs::Use(std::make_unique<MemoryPrefStore>());
        Random::InitState(7);
    }

    // Keys and coins are stored first and the step comes last, so that the machine first runs with
    // its lists and labels filled. One pass of the loop adds the lock, prize and amount of the
    // same box, which keeps the three lists aligned.
    PrizeManiger* MakeMachine(int keys, int money = 0) {
        Prefs::SetInt("Key", keys);
        Prefs::SetInt("Money", money);
        GameObject* root = Make("PrizeMachine");
        machine = root->AddComponent<PrizeManiger>();
        machine->valueprizecoins = amounts;
        for (int i = 0; i < 5; ++i) {
            GameObject* box = Make("Box" + std::to_string(i), root->transform());
            GameObject* lock = Make("Lock", box->transform());
            machine->imageLock.push_back(lock->AddComponent<Image>());
            lock->AddComponent<ScaleInOut>();
            GameObject* prize = Make("Prize", box->transform());
            machine->imagerewardprize.push_back(prize->AddComponent<Image>());
            // A box counts as closed while its prize is hidden, which is what Open() reads.
            prize->SetActive(false);
            machine->textprizecoins.push_back(Make("Amount", box->transform())->AddComponent<Text>());
        }
        for (int j = 0; j < 3; ++j) machine->imageKeyFill.push_back(Make("KeyIcon", root->transform())->AddComponent<Image>());
        machine->textavalablekeys = Make("Keys", root->transform())->AddComponent<Text>();
        machine->moneyText = Make("Money", root->transform())->AddComponent<Text>();
        machine->buttonGetmorkeys = Make("GetMoreKeys", root->transform());
        machine->buttonNothanks = Make("NoThanks", root->transform());
        Step(1);
        return machine;
    }

    // Reads the deal back from the box labels. stoi throws on a label that does not begin with a
    // number, so call this only after a deal.
    std::vector<int> Dealt() const {
        std::vector<int> out;
        for (const Ref<Text>& t : machine->textprizecoins) out.push_back(std::stoi(t->text));
        return out;
    }
    bool Open(int box) const { return machine->imagerewardprize[box]->gameObject->activeSelf(); }
    bool Locked(int box) const { return machine->imageLock[box]->gameObject->activeSelf(); }

    PrizeManiger* machine = nullptr;
};

TEST_F(PrizeManigerTest, EveryDealIsAPermutationOfTheAmountsAndTheLocksCloseAgain) {
    MakeMachine(3);
    auto first = Dealt();
    std::vector<int> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, amounts);
    EXPECT_TRUE(machine->coinsvalue.empty());

    machine->ButtonUnlockPrize(2);
    machine->ResetAll();
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(Locked(i));
        EXPECT_FALSE(Open(i));
    }
    // claimid remembers the opened boxes; it must be empty for a box to pay again.
    EXPECT_TRUE(machine->claimid.empty());
    // Several deals: always the same multiset, not always the same order.
    bool reordered = false;
    for (int deal = 0; deal < 10; ++deal) {
        machine->ResetAll();
        auto next = Dealt();
        // A new deal may repeat the first order by chance, so one difference among ten deals is
        // enough.
        reordered = reordered || next != first;
        std::sort(next.begin(), next.end());
        EXPECT_EQ(next, amounts);
    }
    EXPECT_TRUE(reordered);
}

TEST_F(PrizeManigerTest, OpenedBoxesPayOnceAndEachSpendsOneKey) {
    MakeMachine(3, 40);
    const auto dealt = Dealt();
    machine->ButtonUnlockPrize(0);
    EXPECT_TRUE(Open(0));
    EXPECT_FALSE(Locked(0));
    // If box 0 holds 50, for example, the balance goes from 40 to 90 and the keys from 3 to 2.
    EXPECT_EQ(Prefs::GetInt("Money"), 40 + dealt[0]);
    EXPECT_EQ(Prefs::GetInt("Key"), 2);

    machine->ButtonUnlockPrize(0);  // already open: no pay, key kept
    EXPECT_EQ(Prefs::GetInt("Money"), 40 + dealt[0]);
    EXPECT_EQ(Prefs::GetInt("Key"), 2);

    machine->ButtonUnlockPrize(3);
    machine->ButtonUnlockPrize(4);
    EXPECT_EQ(Prefs::GetInt("Money"), 40 + dealt[0] + dealt[3] + dealt[4]);
    EXPECT_EQ(Prefs::GetInt("Key"), 0);
    EXPECT_EQ(machine->moneyText->text, std::to_string(40 + dealt[0] + dealt[3] + dealt[4]));
    EXPECT_EQ(machine->textavalablekeys->text, "0/3");

    // Without keys a box stays shut; the displays are still refreshed.
    Prefs::SetInt("Money", 7);
    machine->ButtonUnlockPrize(1);
    EXPECT_FALSE(Open(1));
    EXPECT_EQ(Prefs::GetInt("Money"), 7);
    EXPECT_EQ(machine->moneyText->text, "7");
}

TEST_F(PrizeManigerTest, ABoxTextThatIsNoWholeNumberPaysNothingButSpendsTheKey) {
    MakeMachine(2, 100);
    // Words after the digits, no digits, and a decimal point. A leading number must not be paid
    // either, such as the 50 of "50 coins".
    for (const char* text : {"50 coins", "", "1.5"}) {
        Prefs::SetInt("Key", 1);
        // Forgets that box 1 was opened, so that the same box can be tried with the next text.
        machine->claimid.clear();
        machine->textprizecoins[1]->text = text;
        machine->ButtonUnlockPrize(1);
        EXPECT_EQ(Prefs::GetInt("Money"), 100) << text;
        EXPECT_EQ(Prefs::GetInt("Key"), 0) << text;
    }
}

TEST_F(PrizeManigerTest, OutOfRangeBoxChangesNothing) {
    MakeMachine(3, 0);
    // The five boxes have indices 0 to 4, so 5 is the first one past the end.
    machine->ButtonUnlockPrize(5);
    machine->ButtonUnlockPrize(-1);
    EXPECT_EQ(Prefs::GetInt("Key"), 3);
    EXPECT_EQ(Prefs::GetInt("Money"), 0);
}

TEST_F(PrizeManigerTest, KeyIconsAndTextFollowTheKeyCount) {
    struct Case { int keys; std::vector<bool> lit; };
    // Icon j is lit when j is no greater than the key count: no keys light icon 0, one key lights
    // icons 0 and 1, and three light them all.
    const Case cases[] = {{0, {true, false, false}}, {1, {true, true, false}}, {3, {true, true, true}}};
    MakeMachine(3);
    for (const Case& c : cases) {
        Prefs::SetInt("Key", c.keys);
        machine->UpgradeKeyValue();
        EXPECT_EQ(machine->valuekey, c.keys);
        EXPECT_EQ(machine->textavalablekeys->text, std::to_string(c.keys) + "/3");
        for (int j = 0; j < 3; ++j) EXPECT_EQ(machine->imageKeyFill[j]->enabled(), c.lit[j]) << c.keys << " " << j;
    }
}

TEST_F(PrizeManigerTest, NoThanksFollowsGetMoreKeysOneSecondAfterTheLastKey) {
    MakeMachine(1);
    EXPECT_FALSE(machine->buttonGetmorkeys->activeSelf());
    EXPECT_FALSE(machine->buttonNothanks->activeSelf());
    machine->ButtonUnlockPrize(0);
    EXPECT_TRUE(machine->buttonGetmorkeys->activeSelf());
    EXPECT_FALSE(machine->buttonNothanks->activeSelf());
    // Nine steps make 0.9 s and two more make 1.1 s. Keeping clear of exactly one second keeps
    // float rounding out of the result.
    Step(9, 0.1f);
    EXPECT_FALSE(machine->buttonNothanks->activeSelf());
    Step(2, 0.1f);
    EXPECT_TRUE(machine->buttonNothanks->activeSelf());

    // A refill hides both again.
    Prefs::SetInt("Key", 3);
    machine->ResetAll();
    EXPECT_FALSE(machine->buttonGetmorkeys->activeSelf());
    EXPECT_FALSE(machine->buttonNothanks->activeSelf());
}

TEST_F(PrizeManigerTest, LocksPulseFromTheDeal) {
    MakeMachine(3);
    for (const Ref<Image>& lock : machine->imageLock) {
        const ScaleInOut* pulse = lock->GetComponent<ScaleInOut>();
        // The machine draws these settings at random for each lock, so the test checks their
        // limits and not exact values.
        EXPECT_GE(pulse->xVal, 0.7f);
        EXPECT_LE(pulse->xVal, 0.8f);
        EXPECT_GE(pulse->Yval, 0.75f);
        EXPECT_LE(pulse->Yval, 0.9f);
        EXPECT_GE(pulse->time, 0.3f);
        EXPECT_LE(pulse->time, 0.6f);
        EXPECT_TRUE(Tween::IsTweening(*lock->transform()));
    }
}

TEST_F(PrizeManigerTest, LockPopUpSequenceEnlargesOneLockEveryHalfSecondAtMostEveryFiveSeconds) {
    MakeMachine(3);
    for (const Ref<Image>& lock : machine->imageLock) {
        // Stops the pulses and restores the scales, so that a later change of scale can only come
        // from AnimLock.
        Tween::CancelAll(*lock->transform());
        lock->transform()->localScale = Vector3(1, 1, 1);
    }
    Step(300, 1.0f / 50);  // past the first five seconds
    machine->AnimLock();
    const Vector3 first = machine->imageLock[0]->transform()->localScale;
    EXPECT_GE(first.x, 1.1f);
    EXPECT_LE(first.x, 1.3f);
    EXPECT_GE(first.y, 1.1f);
    EXPECT_LE(first.y, 1.4f);
    EXPECT_EQ(first.z, 1.0f);
    EXPECT_EQ(machine->imageLock[1]->transform()->localScale, Vector3(1, 1, 1));
    // These 26 steps are 0.52 s, just past the half second between one lock and the next. The 130
    // after them add 2.6 s, which takes the sequence beyond the fifth lock.
    Step(26, 1.0f / 50);
    EXPECT_GE(machine->imageLock[1]->transform()->localScale.x, 1.1f);
    Step(130, 1.0f / 50);
    // The time of the sequence has been recorded, and the next call to AnimLock is measured
    // against it.
    EXPECT_GT(machine->lasttimeloadeffect, 5.0f);

    // Within five seconds of the last sequence nothing starts.
    const Vector3 kept = machine->imageLock[0]->transform()->localScale;
    machine->AnimLock();
    EXPECT_EQ(machine->imageLock[0]->transform()->localScale, kept);
}

}  // namespace

namespace {

// Uses the designed page, so a list that is too short or a renamed child object fails here.
class PrizeMachinePageTemplateTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Prefs::Use(std::make_unique<MemoryPrefStore>());
        Random::InitState(1);
    }
};

TEST_F(PrizeMachinePageTemplateTest, FiveOrMoreBoxesWithPulsingLocksThatAPlayerCanOpen) {
    // Three keys pay for exactly the three boxes clicked below, which leaves none and brings out
    // the end-of-keys buttons.
    Prefs::SetInt("Key", 3);
    GameObject* page = Instantiate(Resources::Load("ui/PrizeMachinePage"));
    ASSERT_NE(page, nullptr);
    auto* machine = page->GetComponent<PrizeManiger>();
    ASSERT_NE(machine, nullptr);
    const size_t boxes = machine->textprizecoins.size();
    EXPECT_GE(boxes, 5u);
    // A box number indexes the lists that follow too, so none may be shorter than the list of
    // amount texts.
    EXPECT_GE(machine->valueprizecoins.size(), boxes);
    EXPECT_GE(machine->imageLock.size(), boxes);
    EXPECT_GE(machine->imagerewardprize.size(), boxes);
    for (const Ref<Image>& lock : machine->imageLock) EXPECT_NE(lock->GetComponent<ScaleInOut>(), nullptr);
    EXPECT_EQ(machine->imageKeyFill.size(), 3u);

    page->SetActive(true);
    Step(1);
    EXPECT_EQ(PrizeManiger::instance.Get(), machine);
    int paid = 0;
    for (int box : {0, 2, 4}) {
        // Read before the click, so that the sum rests on what the box showed while closed.
        paid += std::stoi(machine->textprizecoins[box]->text);
        page->transform()->Find("Panel/Boxes/Box" + std::to_string(box))->GetComponent<Button>()->Click();
    }
    EXPECT_EQ(Prefs::GetInt("Money"), paid);
    EXPECT_TRUE(machine->buttonGetmorkeys->activeSelf());
    // About 1.17 s, past the one-second wait for the second button.
    Step(70, 1.0f / 60);
    EXPECT_TRUE(machine->buttonNothanks->activeSelf());
}

TEST_F(PrizeMachinePageTemplateTest, CoinClaimSoundOutlivesTheSceneAndRemovesItself) {
    GameObject* page = Instantiate(Resources::Load("ui/PrizeMachinePage"));
    page->GetComponent<PrizeManiger>()->OnCoinsClaim();
    ASSERT_EQ(Engine::Get().PersistentScene().Roots().size(), 1u);
    // These 150 steps are 2.5 s, time enough for the sound's object to remove itself.
    Step(150, 1.0f / 60);
    EXPECT_TRUE(Engine::Get().PersistentScene().Roots().empty());
}

TEST_F(PrizeMachinePageTemplateTest, ClaimEffectsPlayAndRemoveThemselves) {
    for (const char* name : {"CoinSound", "SaveMe", "KeyClaim", "Reward", "PickUp"}) {
        SCOPED_TRACE(name);
        GameObject* effect = Instantiate(Resources::Load(name));
        ASSERT_NE(effect, nullptr);
        auto* sound = effect->GetComponent<AudioSource>();
        ASSERT_NE(sound, nullptr);
        EXPECT_TRUE(sound->isPlaying());
        // The Ref turns false once its object is destroyed, while the raw pointer must not be used
        // after that.
        Ref<GameObject> alive(effect);
        Step(150, 1.0f / 60);
        EXPECT_FALSE(alive);
    }
}

}  // namespace
