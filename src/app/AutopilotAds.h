#pragma once
#include <map>
#include <string>

#include "app/RunReport.h"

class GameObject;

// The bot and ads: it takes each reward-video offer once per appearance of its page, watches
// rewarded videos to the end, skips skippable ones and closes interstitials once their close
// button shows, as a player does. Counts go to the run report.
class AutopilotAds {
public:
    // True the first time `page` is looked at in one appearance: the offer is worth a press.
    bool Offer(const GameObject* page);

    // One frame step of the full-screen ad that is up; every headless run watches this way,
    // replays included, so the same ads close on the same frames.
    static void Watch(double seconds);
    // Ads shown by kind and network and rewards paid by videos, since the process started.
    static void Fill(RunReport& report);
    static void Reset() { payouts_.clear(); }

private:
    struct Seen {
        int lastFrame = -1000;
        bool offered = false;
    };
    std::map<const GameObject*, Seen> offers_;
    static inline std::map<std::string, int> payouts_;
};
