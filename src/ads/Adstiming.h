#pragma once
#include <cstdint>
#include <string>

// Pacing between ads and the network tried first per ad kind.
class Adstiming {
public:
    std::int32_t interstitial = 120;  // seconds between interstitial-type ads
    std::int32_t video = 30;          // seconds between video-type ads
    std::string priorityInt;
    std::string priorityVideo;
    std::string priorityReward;
};
