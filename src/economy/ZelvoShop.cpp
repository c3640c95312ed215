#include "economy/ZelvoShop.h"

#include "platform/Button.h"
#include "platform/Text.h"

ZELVO_COMPONENT(ZelvoShop);

void ZelvoShop::Describe(Fields<ZelvoShop>& f) {
    f.field("moneyLeft", &ZelvoShop::moneyLeft).field("moneyText", &ZelvoShop::moneyText)
     .field("priceText", &ZelvoShop::priceText).field("moneySign", &ZelvoShop::moneySign)
     .field("moneyPlayerprefs", &ZelvoShop::moneyPlayerprefs).field("currentItem", &ZelvoShop::currentItem)
     .field("currentPlayerprefs", &ZelvoShop::currentPlayerprefs).field("items", &ZelvoShop::items)
     .field("unlockEffect", &ZelvoShop::unlockEffect).field("buttonNextItem", &ZelvoShop::buttonNextItem)
     .field("buttonPrevItem", &ZelvoShop::buttonPrevItem).field("buttonSelectItem", &ZelvoShop::buttonSelectItem)
     .field("changeItemButton", &ZelvoShop::changeItemButton).field("selectItemButton", &ZelvoShop::selectItemButton)
     .field("shopCamera", &ZelvoShop::shopCamera).field("itemIconPosition", &ZelvoShop::itemIconPosition)
     .field("itemSpinSpeed", &ZelvoShop::itemSpinSpeed).field("itemRotation", &ZelvoShop::itemRotation)
     .field("btncarmod", &ZelvoShop::btncarmod).field("btnprocarmod", &ZelvoShop::btnprocarmod)
     .field("giftCarmod", &ZelvoShop::giftCarmod).field("speedMax", &ZelvoShop::speedMax)
     .field("rotateSpeedMax", &ZelvoShop::rotateSpeedMax).field("healthMax", &ZelvoShop::healthMax)
     .field("damageMax", &ZelvoShop::damageMax).field("platform", &ZelvoShop::platform)
     .field("buttonbuy", &ZelvoShop::buttonbuy).field("imagecoin", &ZelvoShop::imagecoin)
     .field("spriteselect", &ZelvoShop::spriteselect).field("spritunselect", &ZelvoShop::spritunselect)
     .field("textFirePowerVal", &ZelvoShop::textFirePowerVal)
     .field("textShieldPowerVal", &ZelvoShop::textShieldPowerVal).field("autoFireText", &ZelvoShop::autoFireText)
     .message("ChangeItem", &ZelvoShop::ChangeItem).message("SelectItem", &ZelvoShop::SelectItem)
     .message("ChangeCarMode", &ZelvoShop::ChangeCarMode).message("ShowProCars", &ZelvoShop::ShowProCars)
     .message("ChangeCarIngex", &ZelvoShop::ChangeCarIngex)
     .message("UnlockItemByPurchase", &ZelvoShop::UnlockItemByPurchase)
     .message("UnlockRewardCar", &ZelvoShop::UnlockRewardCar).message("UpdateCurrency", &ZelvoShop::UpdateCurrency);
}

void ZelvoShop::OnEnable() {}
void ZelvoShop::OnDisable() {}
void ZelvoShop::Start() {}
void ZelvoShop::Update() {}
void ZelvoShop::ChangeItem(int) {}
void ZelvoShop::SelectItem() {}
void ZelvoShop::ChangeCarMode(int) {}
void ZelvoShop::ShowProCars() {}
void ZelvoShop::ChangeCarIngex() {}
void ZelvoShop::UnlockItemByPurchase() {}
void ZelvoShop::UnlockRewardCar() {}
void ZelvoShop::UpdateCurrency() {}
