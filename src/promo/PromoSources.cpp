/*
 * Looks up the configuration store, image folder and store links for the promo components, and
 * opens links for them.
 */
#include "promo/PromoSources.h"

#include "ads/AdsDataHelper.h"
#include "ads/JAdController.h"
#include "ads/JAds.h"
#include "platform/EngineStatics.h"
#include "platform/LinkOpener.h"

ZELVO_RESET_STATICS(PromoSources::configOverride, PromoSources::pagesShown);

AdsDataHelper* PromoSources::Config() {
    return configOverride ? configOverride : AdsDataHelper::instance.Get();
}

std::string PromoSources::ImageFolder() {
    // A missing controller and one with an empty path both lead to the JAds folder.
    if (JAdController::instance && !JAdController::instance->imagePathUrl.empty())
        return JAdController::instance->imagePathUrl;
    return JAds::imagePathUrl;
}

std::string PromoSources::DeveloperPage() { return JAds::moreGameUrlAndroid; }

std::string PromoSources::AppStorePage() { return JAds::moreGameUrlIOS; }

void PromoSources::OpenLink(const std::string& url) { LinkOpener::Open(url); }
