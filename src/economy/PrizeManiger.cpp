/*
 * Runs a page of prize boxes that are opened with keys and pay coins, both balances being kept in
 * the preferences. Setlist fills a pool from the configured amounts and SetPrizes deals it into
 * the box texts, which hold the amounts until ButtonUnlockPrize reads them back. The opened boxes
 * are remembered in claimid until ResetAll deals afresh. UpgradeKeyValue redraws the key count and
 * decides whether the get-more-keys and no-thanks buttons show.
 */
#include "economy/PrizeManiger.h"

#include <algorithm>

#include "economy/PrefKeys.h"
#include "frontend/ScaleInOut.h"
#include "game/ZelvoGameController.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/FieldCodecs.h"
#include "platform/Log.h"
#include "platform/PrefTransaction.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/SceneBuilder.h"
#include "platform/TextFormat.h"
#include "platform/Time.h"

ZELVO_COMPONENT(PrizeManiger);
ZELVO_RESET_STATICS(PrizeManiger::valueCounteropenbox);

namespace {
// Accepts null, so callers can pass an unset list entry straight in.
void SetActive(Component* c, bool value) {
    if (c) c->gameObject->SetActive(value);
}
}  // namespace

void PrizeManiger::Describe(Fields<PrizeManiger>& f) {
    f.field("textavalablekeys", &PrizeManiger::textavalablekeys).field("moneyText", &PrizeManiger::moneyText)
     .field("valueprizecoins", &PrizeManiger::valueprizecoins).field("imageLock", &PrizeManiger::imageLock)
     .field("imagerewardprize", &PrizeManiger::imagerewardprize)
     .field("textprizecoins", &PrizeManiger::textprizecoins).field("valuekey", &PrizeManiger::valuekey)
     .field("buttonGetmorkeys", &PrizeManiger::buttonGetmorkeys)
     .field("buttonNothanks", &PrizeManiger::buttonNothanks).field("coinsvalue", &PrizeManiger::coinsvalue)
     .field("claimid", &PrizeManiger::claimid).field("imageKeyFill", &PrizeManiger::imageKeyFill)
     .field("lasttimeloadeffect", &PrizeManiger::lasttimeloadeffect)
     .message("Setlist", &PrizeManiger::Setlist).message("SetPrizes", &PrizeManiger::SetPrizes)
     .message("StartEffect", &PrizeManiger::StartEffect).message("UpgradeKeyValue", &PrizeManiger::UpgradeKeyValue)
     .message("UpdateCurrency", &PrizeManiger::UpdateCurrency)
     .message("ButtonUnlockPrize", &PrizeManiger::ButtonUnlockPrize)
     .message("OnCoinsClaim", &PrizeManiger::OnCoinsClaim).message("ResetAll", &PrizeManiger::ResetAll)
     .message("ButtonNothanks", &PrizeManiger::ButtonNothanks)
     .message("ButtonGetmorekeys", &PrizeManiger::ButtonGetmorekeys)
     .message("HideGetmorekeysorNothank", &PrizeManiger::HideGetmorekeysorNothank)
     .message("ShowGetmorekeysorNothank", &PrizeManiger::ShowGetmorekeysorNothank)
     .message("AnimLock", &PrizeManiger::AnimLock).message("LoadEffect", &PrizeManiger::LoadEffect);
}

void PrizeManiger::Awake() { instance = this; }

// Setlist has to run before SetPrizes, which deals from the pool; with an empty pool the boxes
// would keep the texts they have.
void PrizeManiger::Start() {
    Setlist();
    StartEffect();
    SetPrizes();
    UpgradeKeyValue();
    UpdateCurrency();
}

void PrizeManiger::Setlist() {
    // Takes no more amounts than there are boxes: with 9 boxes and 12 amounts only the first 9
    // enter the pool, and with 6 amounts the last 3 boxes are dealt nothing.
    const int count = std::min(BoxCount(), static_cast<int>(valueprizecoins.size()));
    // Adds to the pool instead of replacing it. SetPrizes removes what it deals, so a pool that
    // started empty is empty again before the next filling.
    coinsvalue.insert(coinsvalue.end(), valueprizecoins.begin(), valueprizecoins.begin() + count);
}

void PrizeManiger::SetPrizes() {
    // Each box takes a different amount of the pool: a uniformly random arrangement.
    for (const Ref<Text>& box : textprizecoins) {
        if (coinsvalue.empty()) return;
        const int k = Random::Range(0, static_cast<int>(coinsvalue.size()));
        Log("price=" + std::to_string(k));
        if (box) box->text = std::to_string(coinsvalue[k]);
        // Removed so that no other box draws the same entry; equal amounts in the pool can still
        // turn up in two boxes. An unset box uses up its draw too.
        coinsvalue.erase(coinsvalue.begin() + k);
    }
}

void PrizeManiger::StartEffect() {
    for (const Ref<Image>& lock : imageLock) {
        ScaleInOut* pulse = lock ? lock->GetComponent<ScaleInOut>() : nullptr;
        if (!pulse) continue;
        // Each lock draws its own values, set before the pulse starts, so the locks do not all
        // move alike.
        pulse->xVal = Random::Range(0.7f, 0.8f);
        pulse->Yval = Random::Range(0.75f, 0.9f);
        pulse->time = Random::Range(0.3f, 0.6f);
        pulse->StartRandomSize();
    }
}

void PrizeManiger::UpgradeKeyValue() {
    valuekey = Prefs::GetInt(PrefKeys::Key);
    // The 3 is only text and caps nothing: 5 stored keys read "5/3".
    if (textavalablekeys) textavalablekeys->text = std::to_string(valuekey) + "/3";
    // Icon 0 stays lit even with no keys.
    for (size_t j = 0; j < imageKeyFill.size(); ++j)
        if (imageKeyFill[j]) imageKeyFill[j]->SetEnabled(static_cast<int>(j) <= valuekey);
    if (valuekey <= 0) StartRoutine(ShowGetmorekeysorNothank());
    else HideGetmorekeysorNothank();
}

void PrizeManiger::UpdateCurrency() {
    if (moneyText) moneyText->text = std::to_string(Prefs::GetInt(PrefKeys::Money));
}

// A press on a box that is out of range or already open, or one made without a key, pays nothing
// but still refreshes the displays below.
void PrizeManiger::ButtonUnlockPrize(int val) {
    const bool isBox = val >= 0 && val < BoxCount();
    const bool opened = std::find(claimid.begin(), claimid.end(), val) != claimid.end();
    if (isBox && Prefs::GetInt(PrefKeys::Key) > 0 && !opened) {
        if (val < static_cast<int>(imagerewardprize.size())) SetActive(imagerewardprize[val].Get(), true);
        if (val < static_cast<int>(imageLock.size())) SetActive(imageLock[val].Get(), false);
        // The amount is read back from the box; anything but a whole number pays nothing.
        const Ref<Text>& box = textprizecoins[val];
        const int amount = box ? TryParseInt(box->text).value_or(0) : 0;
        // The coins and the spent key must land together. With 100 coins, 2 keys and a box reading
        // "50", the block ends at 150 coins and 1 key, and the transaction closes before the
        // refresh reads them.
        const PrefTransaction payout;
        Prefs::SetInt(PrefKeys::Money, Prefs::GetInt(PrefKeys::Money) + amount);
        Prefs::SetInt(PrefKeys::Key, Prefs::GetInt(PrefKeys::Key) - 1);
        OnCoinsClaim();
        // Keeps the box from paying twice. The list lives in this object, not in the preferences.
        claimid.push_back(val);
    }
    // Spending the last key brings up the get-more-keys and no-thanks buttons from here.
    UpgradeKeyValue();
    UpdateCurrency();
}

void PrizeManiger::OnCoinsClaim() {
    GameObject* sound = Resources::Load("CoinSound");
    if (!sound) return;
    const Camera* camera = Camera::main();
    // Without a main camera the sound is placed at the world origin.
    const Vector3 at = camera ? camera->transform()->position() : Vector3(0);
    // Kept across a scene load so that the sound plays to its end.
    DontDestroyOnLoad(Instantiate(sound, at, Quaternion(1, 0, 0, 0)));
}

void PrizeManiger::ResetAll() {
    for (int i = 0; i < BoxCount(); ++i) {
        if (i < static_cast<int>(imagerewardprize.size())) SetActive(imagerewardprize[i].Get(), false);
        if (i < static_cast<int>(imageLock.size())) SetActive(imageLock[i].Get(), true);
    }
    // Without this the boxes opened in the last round would be refused in the new one. Coins and
    // keys carry over untouched.
    claimid.clear();
    Setlist();
    StartEffect();
    UpgradeKeyValue();
    UpdateCurrency();
    SetPrizes();
}

// With no controller in the scene the press does nothing.
void PrizeManiger::ButtonNothanks() {
    if (ZelvoGameController* controller = FindController()) controller->ClousePrizeMachine();
}

void PrizeManiger::ButtonGetmorekeys() {
    if (ZelvoGameController* controller = FindController()) controller->ButtonWatchVideoToGetMorkeys();
}

// The page is a template placed in the scene; the controller is found at run time.
ZelvoGameController* PrizeManiger::FindController() {
    return ZelvoGameController::instance ? ZelvoGameController::instance.Get() : FindObjectOfType<ZelvoGameController>();
}

void PrizeManiger::HideGetmorekeysorNothank() {
    if (buttonGetmorkeys) buttonGetmorkeys->SetActive(false);
    if (buttonNothanks) buttonNothanks->SetActive(false);
}

Routine PrizeManiger::ShowGetmorekeysorNothank() {
    // With the counter at 0 this holds as soon as there is one reward picture: the get-more-keys
    // button shows first and no-thanks follows a second later. With no pictures no-thanks shows at
    // once, alone.
    if (valueCounteropenbox < static_cast<int>(imagerewardprize.size())) {
        if (buttonGetmorkeys) buttonGetmorkeys->SetActive(true);
        co_await Seconds(1);
    }
    if (buttonNothanks) buttonNothanks->SetActive(true);
}

// The five seconds count from the end of the last run: one that finished at 20 s allows the next
// after 25 s. As the stamp starts at 0, nothing runs in the first five seconds of Time::time.
void PrizeManiger::AnimLock() {
    if (Time::time > lasttimeloadeffect + 5) StartRoutine(LoadEffect());
}

Routine PrizeManiger::LoadEffect() {
    for (size_t i = 0; i < imageLock.size(); ++i) {
        if (imageLock[i]) {
            Transform* t = imageLock[i]->transform();
            t->localScale = Vector3(1, 1, 1);
            const float y = Random::Range(1.1f, 1.4f);
            const float x = Random::Range(1.1f, 1.3f);
            t->localScale = Vector3(x, y, 1);
        }
        // Stands outside the test, so an unset lock still takes its half second and the rhythm
        // stays even.
        co_await Seconds(0.5f);
    }
    // Stamped only after the whole row: nine locks take about 4.5 s, and AnimLock's pause begins
    // after that.
    lasttimeloadeffect = Time::time;
}
