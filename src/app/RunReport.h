#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// What the autopilot's sessions did, printed as JSON at the end of a headless run.
struct RunRecord {
    std::string car;
    int score = 0;
    int coinsCredited = 0;
    int pursuersDestroyed = 0;
    double secondsAlive = 0;
    std::string ended;
    std::map<std::string, int> pickups;
    int shieldsUsed = 0;
    int firesUsed = 0;
    int bulletsFired = 0;
    int hitsTaken = 0;
    int continues = 0;
    bool prizeMachineOpened = false;
    std::string carBought;
    int coinsSpent = 0;
    int coinsWonFromBoxes = 0;
    // Most objects in the scene at once during the run: spawns that are never removed show here.
    int peakLiveObjects = 0;
};

// One day of the daily reward calendar claimed by the autopilot.
struct DailyClaim {
    int day = 0;
    int coins = 0;
};

struct RunReport {
    uint64_t seed = 0;
    std::vector<RunRecord> runs;
    std::vector<DailyClaim> dailyClaims;
    // Every rise and every fall of the coin balance over the session.
    int coinsEarned = 0;
    int coinsSpent = 0;
    int finalCoins = 0;
    int bestScore = 0;
    // Full-screen ads by kind, then network; rewards paid by videos; continues bought by a video.
    std::map<std::string, std::map<std::string, int>> adsShown;
    std::map<std::string, int> videoPayouts;
    int continuesByVideo = 0;
    // Links the game handed to the opener, in order.
    std::vector<std::string> linksOpened;
    // Promo pages the overlay put up, by page.
    std::map<std::string, int> promoPagesShown;
    // What the game handed to the device's services over the session.
    int notificationsScheduled = 0;
    int analyticsEventsSent = 0;
    int scoresSubmitted = 0;
    int achievementsUnlocked = 0;
    void FillServiceCounts();
    std::string ToJson() const;
};
