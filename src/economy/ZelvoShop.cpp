/*
 * Drives the garage page: browsing, stats, buying and starting a run. The actions that pick a car
 * set currentItem and call ChangeItem, which forces the index into the current tab's range,
 * rebuilds the turning copy, reads the lock state and sets the buttons; ChangeItem(0) is a plain
 * redraw. isprocar must be set before that call, since it selects the range. SelectItem starts the
 * game or spends coins, while UnlockItemByPurchase opens a car without touching the balance.
 * Preferences hold the balance, the bought cars and the current car; moneyLeft is a working copy.
 */
#include "economy/ZelvoShop.h"

#include <algorithm>

#include "economy/PrefKeys.h"
#include "frontend/PopUpPage.h"
#include "game/CarFireController.h"
#include "game/ZelvoCar.h"
#include "game/ZelvoGameController.h"
#include "platform/Animation.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/FieldCodecs.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/MeshRenderer.h"
#include "platform/PrefTransaction.h"
#include "platform/Prefs.h"
#include "platform/Text.h"
#include "platform/TextFormat.h"
#include "platform/Time.h"

ZELVO_COMPONENT(ZelvoShop);
ZELVO_RESET_STATICS(ZelvoShop::isprocar, ZelvoShop::giftCar);

namespace {
constexpr int kLastRegularCar = ShopItem::kFirstProCar - 1;
// The gift tab's start index; the regular wrap turns it into car 0.
constexpr int kGiftTabItem = 20;
constexpr const char* kStatsPath = "Base/contant/statisticbar/Stats/";
constexpr const char* kProHelpPath = "Base/contant/healpPpro";

void SetActive(const Ref<GameObject>& obj, bool value) {
    if (obj) obj->SetActive(value);
}
void SetActive(Component* c, bool value) {
    if (c) c->gameObject->SetActive(value);
}
float Heading(const GameObject& obj) { return obj.transform()->eulerAngles().y; }
}  // namespace

void ZelvoShop::Describe(Fields<ZelvoShop>& f) {
    f.field("gameController", &ZelvoShop::gameController).field("moneyLeft", &ZelvoShop::moneyLeft)
     .field("moneyText", &ZelvoShop::moneyText).field("priceText", &ZelvoShop::priceText)
     .field("moneySign", &ZelvoShop::moneySign).field("moneyPlayerprefs", &ZelvoShop::moneyPlayerprefs)
     .field("currentItem", &ZelvoShop::currentItem).field("currentPlayerprefs", &ZelvoShop::currentPlayerprefs)
     .field("items", &ZelvoShop::items).field("unlockEffect", &ZelvoShop::unlockEffect)
     .field("buttonNextItem", &ZelvoShop::buttonNextItem).field("buttonPrevItem", &ZelvoShop::buttonPrevItem)
     .field("buttonSelectItem", &ZelvoShop::buttonSelectItem).field("changeItemButton", &ZelvoShop::changeItemButton)
     .field("selectItemButton", &ZelvoShop::selectItemButton).field("shopCamera", &ZelvoShop::shopCamera)
     .field("itemIconPosition", &ZelvoShop::itemIconPosition).field("itemSpinSpeed", &ZelvoShop::itemSpinSpeed)
     .field("itemRotation", &ZelvoShop::itemRotation).field("btncarmod", &ZelvoShop::btncarmod)
     .field("btnprocarmod", &ZelvoShop::btnprocarmod).field("giftCarmod", &ZelvoShop::giftCarmod)
     .field("speedMax", &ZelvoShop::speedMax).field("rotateSpeedMax", &ZelvoShop::rotateSpeedMax)
     .field("healthMax", &ZelvoShop::healthMax).field("damageMax", &ZelvoShop::damageMax)
     .field("platform", &ZelvoShop::platform).field("buttonbuy", &ZelvoShop::buttonbuy)
     .field("imagecoin", &ZelvoShop::imagecoin).field("spriteselect", &ZelvoShop::spriteselect)
     .field("spritunselect", &ZelvoShop::spritunselect).field("textFirePowerVal", &ZelvoShop::textFirePowerVal)
     .field("textShieldPowerVal", &ZelvoShop::textShieldPowerVal).field("autoFireText", &ZelvoShop::autoFireText)
     .field("buttonUnlockGift", &ZelvoShop::buttonUnlockGift)
     .message("ChangeItem", &ZelvoShop::ChangeItem).message("SelectItem", &ZelvoShop::SelectItem)
     .message("ChangeCarMode", &ZelvoShop::ChangeCarMode).message("ShowProCars", &ZelvoShop::ShowProCars)
     .message("ChangeCarIngex", &ZelvoShop::ChangeCarIngex)
     .message("UnlockItemByPurchase", &ZelvoShop::UnlockItemByPurchase)
     .message("UnlockRewardCar", &ZelvoShop::UnlockRewardCar).message("UpdateCurrency", &ZelvoShop::UpdateCurrency)
     .message("ButtonBack", &ZelvoShop::ButtonBack);
}

void ZelvoShop::Start() {
    if (items.empty()) return;
    FindController();
    // The listeners hold a reference that they test on each click, not a bare this, because a
    // button may outlive the shop.
    Ref<ZelvoShop> self(this);
    if (buttonNextItem) buttonNextItem->AddListener([self] { if (self) self->ChangeItem(1); });
    if (buttonPrevItem) buttonPrevItem->AddListener([self] { if (self) self->ChangeItem(-1); });
    if (buttonSelectItem) buttonSelectItem->AddListener([self] { if (self) self->Call("SelectItem"); });
    if (Transform* hint = transform()->Find(kProHelpPath))
        hint->gameObject->SetActive(!Prefs::IsStringFlagSet(PrefKeys::ProSelectionHelpShow));
}

// Balance and current car are read again at each opening, as both may have changed while the page
// was hidden. The fields serve as defaults when no key is stored.
void ZelvoShop::OnEnable() {
    SetActive(platform, true);
    SetActive(shopCamera, true);
    moneyLeft = Prefs::GetInt(moneyPlayerprefs, moneyLeft);
    if (moneyText) moneyText->text = moneySign + " " + std::to_string(moneyLeft);
    // Maxima set in the editor are kept; all four at 0 means "compute from the cars".
    if (speedMax == 0 && rotateSpeedMax == 0 && healthMax == 0 && damageMax == 0) {
        for (const ShopItem& item : items) {
            const ZelvoCar* car = item.itemIcon ? item.itemIcon->GetComponent<ZelvoCar>() : nullptr;
            if (!car) continue;
            // The largest value of each stat becomes the full bar. The results stay in the fields,
            // so later openings skip the loop once one of them is above 0.
            speedMax = std::max(speedMax, car->speed);
            rotateSpeedMax = std::max(rotateSpeedMax, car->rotateSpeed);
            healthMax = std::max(healthMax, car->health);
            damageMax = std::max(damageMax, static_cast<float>(car->damage));
        }
    }
    currentItem = Prefs::GetInt(currentPlayerprefs, currentItem);
    // The redraw doubles as a range check: a stored car 15, opened on the regular tab, lies above
    // 12 and becomes car 0.
    ChangeItem(0);
}

void ZelvoShop::Update() {
    if (items.empty()) return;
    if (currentIcon) currentIcon->transform()->Rotate({0, itemSpinSpeed * Time::deltaTime, 0}, Space::World);

    const float axis = Input::GetAxis(changeItemButton);
    const bool selectDown = Input::GetButtonDown(selectItemButton);
    const bool selectHeld = Input::GetButton(selectItemButton);
    // True only in the frame in which the button is let go. It needs the previous frame's state,
    // so it is computed before the next line overwrites that.
    const bool selectReleased = selectHeldLastFrame_ && !selectHeld;
    selectHeldLastFrame_ = selectHeld;

    // One browse or select per press: the latch opens again once the axis and the button are let go.
    if (!buttonPressed) {
        // With the axis held at 1 and the select button untouched, the first frame clicks next and
        // closes the latch; the following frames skip this block, so one push moves one car.
        if (axis > 0 && buttonNextItem) buttonNextItem->Click();
        if (axis < 0 && buttonPrevItem) buttonPrevItem->Click();
        if (selectDown) PressSelect();
        if (axis == 0 && !selectHeld) return;
        buttonPressed = true;
    }
    if (axis != 0 && !selectReleased) return;
    buttonPressed = false;
}

void ZelvoShop::PressSelect() {
    if (!buttonSelectItem) return;
    // The select input works even while the button is hidden (a locked gift car can still be
    // bought with it); a hidden button takes no clicks, so run what the shop bound to it.
    if (buttonSelectItem->isActiveAndEnabled()) buttonSelectItem->Click();
    else Call("SelectItem");
}

void ZelvoShop::OnDisable() {
    SetActive(shopCamera, false);
    KeepHeadingAndRemoveIcon();
}

// Steps the selection by changeValue and redraws the page for the result. The order matters: wrap
// the index, replace the copy, read the lock state, then set the buttons that depend on it.
void ZelvoShop::ChangeItem(int changeValue) {
    const int lastIndex = static_cast<int>(items.size()) - 1;
    if (isprocar) {
        SetTabSprite(btncarmod, spritunselect);
        SetTabSprite(btnprocarmod, spriteselect);
        currentItem += changeValue;
        // With 16 items the last index is 15: a step of 1 from 15 gives 16 and wraps to 13, and a
        // step of -1 from 13 gives 12 and wraps to 15.
        if (currentItem > lastIndex) currentItem = ShopItem::kFirstProCar;
        else if (currentItem <= kLastRegularCar) currentItem = lastIndex;
    } else {
        if (items.empty()) return;
        currentItem += changeValue;
        // Here 12 + 1 wraps to 0 and 0 - 1 wraps to 12, so stepping does not reach the pro cars. A
        // pro index left from the other tab lands on 0 as well.
        if (currentItem > kLastRegularCar) currentItem = 0;
        else if (currentItem < 0) currentItem = kLastRegularCar;
    }
    // A shop with fewer cars than the tabs assume has nothing to show there.
    if (currentItem < 0 || currentItem > lastIndex) return;
    ShopItem& item = items[currentItem];

    // Must run before the new copy is turned: it saves the old heading in itemRotation, which the
    // new copy takes over, so the spin looks continuous from car to car.
    KeepHeadingAndRemoveIcon();
    GameObject* copy = nullptr;
    // An entry without a template still gets its lock state and buttons; only the copy, the stats
    // and the silhouette are left out.
    if (item.itemIcon) {
        copy = Instantiate(item.itemIcon.Get(), itemIconPosition, Quaternion(1, 0, 0, 0));
        currentIcon = copy;
        copy->name = PrefKeys::CarKey(currentItem);
        copy->transform()->SetEulerAngles({0, itemRotation, 0});
        if (auto* animation = copy->GetComponent<Animation>()) animation->Play();
    }

    const ZelvoCar* car = copy ? copy->GetComponent<ZelvoCar>() : nullptr;
    if (car) {
        ShowStats(*car);
        const std::string suffix = isprocar ? "/15" : "/10";
        if (textFirePowerVal) textFirePowerVal->text = FormatFloat(car->firetime) + suffix;
        if (textShieldPowerVal) textShieldPowerVal->text = FormatFloat(car->sheldtime) + suffix;
        // Auto fire is not a stored flag: a car has it when its copy carries a CarFireController.
        const bool autoFire = copy->GetComponent<CarFireController>() != nullptr;
        SetActive(autoFireText, autoFire);
        if (isprocar && autoFire) SetBadge("AUTO FIRE ");
    }

    // Without a stored key the value in memory stays. That keeps a car granted as a reward
    // unlocked for the rest of the process, although nothing was written for it.
    item.lockState = Prefs::GetInt(PrefKeys::CarKey(currentItem), item.lockState);
    if (item.IsUnlocked(currentItem)) {
        Log("currentcar=" + std::to_string(currentItem));
        if (priceText) {
            SetActive(priceText.Get(), true);
            priceText->text = "GO!";
        }
        SetActive(buttonbuy, true);
        SetActive(imagecoin, false);
        SetActive(buttonSelectItem.Get(), true);
        // Browsing onto an unlocked car selects it for the next launch.
        Prefs::SetInt(currentPlayerprefs, currentItem);
    } else {
        // This branch does not write the current car, so looking at a locked one leaves the last
        // choice in place for the next launch.
        SetActive(buttonbuy, true);
        SetActive(priceText.Get(), true);
        SetActive(imagecoin, true);
        SetActive(buttonSelectItem.Get(), true);
        if (copy) PaintSilhouette(*copy);
        if (priceText) priceText->text = std::to_string(item.price) + " Coins";
        if (car && car->giftcar) {
            SetActive(buttonbuy, false);
            SetActive(priceText.Get(), false);
            SetActive(buttonSelectItem.Get(), false);
            SetActive(autoFireText, true);
            SetBadge("GIFT");
        } else {
            SetActive(autoFireText, false);
        }
    }
    // Set on each redraw, to false as well, so the button of a gift car does not linger when the
    // next car is shown.
    SetActive(buttonUnlockGift, !item.IsUnlocked(currentItem) && car && car->giftcar);
    UpdateCurrency();
}

// One button with two meanings: an unlocked car starts the run, a locked one is paid for and stays
// on the page. Starting a car just bought takes a second press.
void ZelvoShop::SelectItem() {
    if (currentItem < 0 || currentItem >= static_cast<int>(items.size())) return;
    ShopItem& item = items[currentItem];
    if (item.IsUnlocked(currentItem)) {
        FindController();
        if (gameController) {
            // The controller gets the template's component, not that of the turning copy, because
            // the copy is destroyed just below.
            gameController->playerObject = item.itemIcon ? item.itemIcon->GetComponent<ZelvoCar>() : nullptr;
            gameController->StartGame();
        }
        if (currentIcon) Destroy(currentIcon.Get());
        SetActive(shopCamera, false);
        gameObject->SetActive(false);
        SetActive(platform, false);
        return;
    }
    // Coins may have been credited while the page was open (a watched video); spending the copy
    // taken at opening would overwrite them.
    moneyLeft = Prefs::GetInt(moneyPlayerprefs, moneyLeft);
    if (moneyLeft < item.price) {
        if (PopUpPage::instance) PopUpPage::instance->ShowPopUp(ePopUpType::insufficientCoins);
        Log("No money To purchase");
        return;
    }
    // The car, the balance and the current car land together or not at all.
    const PrefTransaction purchase;
    item.lockState = 1;
    Prefs::SetInt(PrefKeys::CarKey(currentItem), 1);
    moneyLeft -= item.price;
    Prefs::SetInt(moneyPlayerprefs, moneyLeft);
    if (moneyText) moneyText->text = std::to_string(moneyLeft) + moneySign;
    // Placed on the copy still on show; the redraw that follows destroys that copy.
    SpawnUnlockEffect();
    // Replaces the blackened copy with a fresh one and stores this car as the current one. The
    // transaction is still open here, so that write belongs to the purchase.
    ChangeItem(0);
}

// Switches the tab: 0 regular, 1 pro, 2 gift; other numbers do nothing. The statics are set before
// ChangeItem because it wraps the index according to isprocar.
void ZelvoShop::ChangeCarMode(int modeno) {
    switch (modeno) {
        case 0:
            SetTabSprite(btncarmod, spriteselect);
            SetTabScale(btncarmod, 1);
            SetTabSprite(btnprocarmod, spritunselect);
            SetTabScale(btnprocarmod, 0.85f);
            isprocar = false;
            giftCar = false;
            // The index is not reset: a pro car's index exceeds 12 and becomes 0, while a regular
            // car stays selected.
            ChangeItem(0);
            break;
        case 1:
            SetTabSprite(btncarmod, spritunselect);
            SetTabScale(btncarmod, 0.85f);
            SetTabSprite(btnprocarmod, spriteselect);
            SetTabScale(btnprocarmod, 1);
            isprocar = true;
            giftCar = false;
            // Set explicitly, since a regular index left here would wrap to the last pro car
            // instead of the first.
            currentItem = ShopItem::kFirstProCar;
            ChangeItem(0);
            Prefs::SetString(PrefKeys::ProSelectionHelpShow, "true");
            if (Transform* hint = transform()->Find(kProHelpPath)) hint->gameObject->SetActive(false);
            break;
        case 2:
            isprocar = false;
            giftCar = true;
            SetTabScale(btncarmod, 0.85f);
            SetTabScale(btnprocarmod, 0.85f);
            SetTabScale(giftCarmod, 1);
            currentItem = kGiftTabItem;
            ChangeItem(0);
            break;
        default: break;
    }
}

void ZelvoShop::ShowProCars() {
    currentItem = ShopItem::kFirstProCar;
    ChangeItem(0);
}

void ZelvoShop::ChangeCarIngex() {
    FindController();
    if (!gameController) return;
    // The gift car claimed last; nothing to show before the first claim.
    const int entry = Prefs::GetInt(PrefKeys::CurrentReward) - 1;
    // The stored number counts from 1: 3 means entry 2 of valGiftCars, and 0 gives -1 and ends
    // here. The upper test covers a number beyond the list.
    if (entry < 0 || entry >= static_cast<int>(gameController->valGiftCars.size())) return;
    currentItem = gameController->valGiftCars[entry];
    ChangeItem(0);
}

// Opens a car without charging coins. A pending reward redirects the call to rewardCar; otherwise
// the entry at currentItem is unlocked, stored and redrawn.
void ZelvoShop::UnlockItemByPurchase() {
    if (ZelvoGameController::reward) currentItem = ZelvoGameController::rewardCar;
    if (currentItem < 0 || currentItem >= static_cast<int>(items.size())) return;
    ShopItem& item = items[currentItem];
    if (item.IsUnlocked(currentItem)) return;
    item.lockState = 1;
    // A granted car lasts for the process only: it is not stored.
    if (ZelvoGameController::reward) {
        ZelvoGameController::reward = false;
        return;
    }
    Prefs::SetInt(PrefKeys::CarKey(currentItem), 1);
    SpawnUnlockEffect();
    ChangeItem(0);
    UpdateCurrency();
}

void ZelvoShop::UnlockRewardCar() { UnlockItemByPurchase(); }

// Shows the balance under PrefKeys::Money, whereas buying debits the key named by
// moneyPlayerprefs; the label follows a purchase only if both name the same preference.
void ZelvoShop::UpdateCurrency() {
    if (moneyText) moneyText->text = std::to_string(Prefs::GetInt(PrefKeys::Money));
    FindController();
    if (gameController) gameController->UpDateCoins();
}

void ZelvoShop::ButtonBack() {
    gameObject->SetActive(false);
    SetActive(platform, false);
    FindController();
    if (!gameController) return;
    SetActive(gameController->menuCanves, true);
    gameController->ShowingPage("Menu");
}

// Caches the controller and prefers the static instance to a scene search. Either may yield
// nothing, so code that uses the field tests it after this call.
void ZelvoShop::FindController() {
    if (gameController) return;
    gameController = ZelvoGameController::instance ? ZelvoGameController::instance.Get()
                                                   : FindObjectOfType<ZelvoGameController>();
}

// Reads the angle before the destroy and clears the reference after it, so a second call finds
// nothing to do and the saved heading survives.
void ZelvoShop::KeepHeadingAndRemoveIcon() {
    if (!currentIcon) return;
    itemRotation = Heading(*currentIcon);
    Destroy(currentIcon.Get());
    currentIcon = nullptr;
}

void ZelvoShop::ShowStats(const ZelvoCar& car) {
    ShowStat("Speed", FormatFloat(car.speed), car.speed, speedMax);
    ShowStat("RotateSpeed", FormatFloat(car.rotateSpeed), car.rotateSpeed, rotateSpeedMax);
    ShowStat("Health", FormatFloat(car.health), car.health, healthMax);
    ShowStat("Damage", std::to_string(car.damage), static_cast<float>(car.damage), damageMax);
}

// Fills one bar as a share of the maximum: a speed of 30 against 40 gives 0.75. A maximum of 0
// would mean a division by zero, so the bar is set to 0 instead.
void ZelvoShop::ShowStat(const std::string& stat, const std::string& valueText, float value, float maximum) {
    const std::string base = kStatsPath + stat + "/";
    if (Transform* full = transform()->Find(base + "Full"))
        if (auto* image = full->GetComponent<Image>()) image->fillAmount = maximum > 0 ? value / maximum : 0;
    Transform* text = transform()->Find(base + "Text");
    if (!text) return;
    if (auto* label = text->GetComponent<Text>()) label->text = valueText + "/" + FormatFloat(maximum);
    if (Transform* max = transform()->Find(base + "Max"))
        if (auto* label = max->GetComponent<Text>()) label->text = FormatFloat(maximum);
}

// Blackens a locked car. Nothing takes the paint off the copy again; an unlocked car gets its
// colours back because the redraw makes a new copy.
void ZelvoShop::PaintSilhouette(GameObject& copy) {
    Transform* chassis = copy.transform()->Find("Base/Chasis");
    if (!chassis) return;
    // The body is made of several parts, each with its own renderer.
    for (MeshRenderer* r : chassis->gameObject->GetComponentsInChildren<MeshRenderer>(true)) {
        r->material.SetColor("_Color", Color(0, 0, 0, 1));
        r->material.SetColor("_EmissionColor", Color(0, 0, 0, 1));
    }
}

void ZelvoShop::SetTabSprite(const Ref<GameObject>& tab, const std::string& sprite) {
    if (!tab) return;
    if (auto* image = tab->GetComponent<Image>()) image->sprite = sprite;
}

void ZelvoShop::SetTabScale(const Ref<GameObject>& tab, float scale) {
    if (tab) tab->transform()->localScale = Vector3(scale);
}

void ZelvoShop::SetBadge(const std::string& text) {
    if (!autoFireText) return;
    if (auto* label = autoFireText->GetComponentInChildren<Text>(true)) label->text = text;
}

void ZelvoShop::SpawnUnlockEffect() {
    if (!unlockEffect) return;
    // Without a copy on show, as for an entry that has no template, the effect appears at the
    // fixed icon position.
    const Transform* at = currentIcon ? currentIcon->transform() : nullptr;
    Instantiate(unlockEffect.Get(), at ? at->position() : itemIconPosition,
                at ? at->rotation() : Quaternion(1, 0, 0, 0));
}
