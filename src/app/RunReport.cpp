/*
 * Gathers a session's results and turns them into indented JSON text. FillServiceCounts copies
 * four totals from the notification, analytics and game-service classes into the report's own
 * fields. ToJson reads nothing but those fields, so the copy has to come first, or the four totals
 * print at their default of zero.
 */
#include "app/RunReport.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/Analytics.h"
#include "platform/LocalGameServices.h"
#include "platform/NotificationStore.h"

// Assigns instead of adding, so a second call replaces the earlier totals with the current ones.
void RunReport::FillServiceCounts() {
    notificationsScheduled = NotificationStore::ScheduledCount();
    analyticsEventsSent = Analytics::EventsSent();
    scoresSubmitted = LocalGameServices::ScoresSubmitted();
    achievementsUnlocked = LocalGameServices::AchievementsUnlocked();
}

std::string RunReport::ToJson() const {
    // An ordered_json keeps its keys in insertion order, so the order of the assignments below is
    // the order in the text.
    nlohmann::ordered_json j;
    j["seed"] = seed;
    j["runs"] = nlohmann::ordered_json::array();
    // Runs are numbered from 1 in the order they were stored.
    int index = 1;
    for (const RunRecord& r : runs) {
        nlohmann::ordered_json run;
        run["run"] = index++;
        run["car"] = r.car;
        run["score"] = r.score;
        run["coinsCredited"] = r.coinsCredited;
        run["pursuersDestroyed"] = r.pursuersDestroyed;
        // Hundredths: enough to read, and stable across replays.
        run["secondsAlive"] = std::round(r.secondsAlive * 100.0) / 100.0;
        run["ended"] = r.ended;
        run["pickups"] = r.pickups;
        run["shieldsUsed"] = r.shieldsUsed;
        run["firesUsed"] = r.firesUsed;
        run["bulletsFired"] = r.bulletsFired;
        run["hitsTaken"] = r.hitsTaken;
        run["continues"] = r.continues;
        run["prizeMachineOpened"] = r.prizeMachineOpened;
        run["carBought"] = r.carBought;
        run["coinsSpent"] = r.coinsSpent;
        run["coinsWonFromBoxes"] = r.coinsWonFromBoxes;
        run["peakLiveObjects"] = r.peakLiveObjects;
        j["runs"].push_back(run);
    }
    j["dailyClaims"] = nlohmann::ordered_json::array();
    // Each inner pair starts with a string, so the braces make an object: day 2 with 50 coins
    // gives {"day": 2, "coins": 50}.
    for (const DailyClaim& c : dailyClaims) j["dailyClaims"].push_back({{"day", c.day}, {"coins", c.coins}});
    j["coinsEarned"] = coinsEarned;
    j["coinsSpent"] = coinsSpent;
    j["finalCoins"] = finalCoins;
    j["bestScore"] = bestScore;
    j["adsShown"] = adsShown;
    j["videoPayouts"] = videoPayouts;
    j["continuesByVideo"] = continuesByVideo;
    j["linksOpened"] = linksOpened;
    j["promoPagesShown"] = promoPagesShown;
    j["notificationsScheduled"] = notificationsScheduled;
    j["analyticsEventsSent"] = analyticsEventsSent;
    j["scoresSubmitted"] = scoresSubmitted;
    j["achievementsUnlocked"] = achievementsUnlocked;
    // Indents by two spaces; dump throws if a string is not valid UTF-8.
    return j.dump(2) + "\n";
}
