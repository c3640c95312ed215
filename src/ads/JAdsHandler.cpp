#include "ads/JAdsHandler.h"

ZELVO_COMPONENT(JAdsHandler);

void JAdsHandler::Awake() { instance = this; }

// The promo pages arrive with the cross-promotion catalogue; until then none can be shown.
void JAdsHandler::ShowCBannerAds() {}
bool JAdsHandler::ShowCBigAds() { return false; }
void JAdsHandler::ShowNewsAds() {}
bool JAdsHandler::IsNewsAdsAvailable() { return false; }
void JAdsHandler::ShowMoreGame() {}
void JAdsHandler::HideAll() {}
void JAdsHandler::ShowExitPage() {}
void JAdsHandler::ShowExitPage2() {}
void JAdsHandler::ShowFreeCredit() {}
