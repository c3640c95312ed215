#pragma once
#include <functional>
#include <map>
#include <string>

class AdsDataHelper;

// Where the promo components find the parsed configuration, the image folder and the link
// opener of this launch, and what they count for the run report.
struct PromoSources {
    // The configuration store of this launch; none until the start routine parsed it.
    static inline AdsDataHelper* config = nullptr;
    // Base address of the maker's image folder.
    static inline std::string imageFolder;
    // The maker's developer page in the store, opened when the more-games panel cannot show.
    static inline std::string developerPage;
    // The maker's page in the other platform's store.
    static inline std::string appStorePage;
    // The platform's link opener.
    static inline std::function<void(const std::string&)> opener;
    static inline int linksOpened = 0;
    // Promo pages the overlay put up, by page.
    static inline std::map<std::string, int> pagesShown;

    static void OpenLink(const std::string& url);
    static void Reset();
};
