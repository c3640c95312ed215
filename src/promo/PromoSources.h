#pragma once
#include <map>
#include <string>

class AdsDataHelper;

// Where the promo components find the parsed configuration, the image folder and the store
// pages of this launch, and what the run report counts of them.
struct PromoSources {
    // Tools and tests that run without the services root name their own store here.
    static inline AdsDataHelper* configOverride = nullptr;
    // The XML more-games list the game reads at start (--more-games-xml); a setting of the run.
    static inline std::string moreGamesXml;
    // Promo pages the overlay put up, by page.
    static inline std::map<std::string, int> pagesShown;

    // The configuration store of this launch; none until one exists.
    static AdsDataHelper* Config();
    // Base address of the maker's image folder: the ad controller's, else the product's.
    static std::string ImageFolder();
    // The maker's developer page in the store, opened when the more-games panel cannot show.
    static std::string DeveloperPage();
    // The maker's page in the other platform's store.
    static std::string AppStorePage();
    static void OpenLink(const std::string& url);
};
