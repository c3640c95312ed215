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
    // True while the offer on `page` is worth a press in this appearance of the page: until it
    // was taken, or for a couple of seconds while its button is not pressable yet.
    bool Offer(const GameObject* page);
    void Took(const GameObject* page);
    // The offer was just taken: its video may still be on its way.
    bool Waiting(const GameObject* page) const;

    // One frame step of the full-screen ad that is up; every headless run watches this way,
    // replays included, so the same ads close on the same frames.
    static void Watch(double seconds);
    // Ads shown by kind and network and rewards paid by videos, since the process started.
    static void Fill(RunReport& report);
    static void Reset() { payouts_.clear(); }

private:
    struct Seen {
        int lastFrame = -1000;
        int firstFrame = 0;
        int tookFrame = -1000;
        bool offered = false;
    };
    std::map<const GameObject*, Seen> offers_;
    static inline std::map<std::string, int> payouts_;
};
