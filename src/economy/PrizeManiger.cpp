#include "economy/PrizeManiger.h"

ZELVO_COMPONENT(PrizeManiger);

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
     .message("HideGetmorekeysorNothank", &PrizeManiger::HideGetmorekeysorNothank)
     .message("ShowGetmorekeysorNothank", &PrizeManiger::ShowGetmorekeysorNothank)
     .message("AnimLock", &PrizeManiger::AnimLock).message("LoadEffect", &PrizeManiger::LoadEffect);
}

void PrizeManiger::Awake() { instance = this; }
void PrizeManiger::Start() {}
void PrizeManiger::Setlist() {}
void PrizeManiger::SetPrizes() {}
void PrizeManiger::StartEffect() {}
void PrizeManiger::UpgradeKeyValue() {}
void PrizeManiger::UpdateCurrency() {}
void PrizeManiger::ButtonUnlockPrize(int) {}
void PrizeManiger::OnCoinsClaim() {}
void PrizeManiger::ResetAll() {}
void PrizeManiger::ButtonNothanks() {}
void PrizeManiger::HideGetmorekeysorNothank() {}
Routine PrizeManiger::ShowGetmorekeysorNothank() { co_return; }
void PrizeManiger::AnimLock() {}
Routine PrizeManiger::LoadEffect() { co_return; }
