#pragma once

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Ref.h"

// The overlay on which the maker's own promo pages appear above the game.
class JAdsHandler : public Component {
public:
    static inline Ref<JAdsHandler> instance;

    void Awake() override;

    void ShowCBannerAds();
    // True when the big promo ad was shown.
    bool ShowCBigAds();
    void ShowNewsAds();
    bool IsNewsAdsAvailable();
    void ShowMoreGame();
    void HideAll();
    void ShowExitPage();
    void ShowExitPage2();
    void ShowFreeCredit();

    static void Describe(Fields<JAdsHandler>& f) {
        f.message("ShowCBannerAds", &JAdsHandler::ShowCBannerAds)
            .message("ShowCBigAds", &JAdsHandler::ShowCBigAds)
            .message("ShowNewsAds", &JAdsHandler::ShowNewsAds)
            .message("ShowMoreGame", &JAdsHandler::ShowMoreGame)
            .message("HideAll", &JAdsHandler::HideAll)
            .message("ShowExitPage", &JAdsHandler::ShowExitPage)
            .message("ShowExitPage2", &JAdsHandler::ShowExitPage2)
            .message("ShowFreeCredit", &JAdsHandler::ShowFreeCredit);
    }
};
