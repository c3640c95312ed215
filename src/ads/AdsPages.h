#pragma once
#include <string>

// The rule code of each placement page; field names equal the eJAdsPage names.
class AdsPages {
public:
    std::string menu;
    std::string settings;
    std::string levelSel;
    std::string upgrade;
    std::string store;
    std::string loading;
    std::string modeSel;
    std::string levelCom;
    std::string levelFail;
    std::string gameWin;
    std::string paused;
    std::string other;
};
