#include "promo/PromoSources.h"

#include "platform/Application.h"
#include "platform/Log.h"

void PromoSources::OpenLink(const std::string& url) {
    ++linksOpened;
    if (Application::isEditor) Log("promo link: " + url);
    if (opener) opener(url);
}

void PromoSources::Reset() {
    config = nullptr;
    imageFolder.clear();
    developerPage.clear();
    appStorePage.clear();
    opener = nullptr;
    linksOpened = 0;
    pagesShown.clear();
}
