#pragma once
#include <string>

// One promoted game as the configuration text describes it.
class MoreGameDetail {
public:
    std::string comId;
    std::string appId;           // first part of the game's image file names
    std::string url;             // opened when the promotion is tapped
    std::string extraImageName;  // suffix of the fallback image file name
    bool showAds = false;
};
