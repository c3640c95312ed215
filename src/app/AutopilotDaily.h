#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "app/RunReport.h"

class Button;
class DailyReward;
class GameObject;
class ZelvoGameController;

// The autopilot's part in the daily reward calendar: in the menu it claims every claimable
// day, as a player would, through the page the timer opens or through the menu's daily button,
// and it notes each claim for the report.
class AutopilotDaily {
public:
    explicit AutopilotDaily(RunReport& report) : report_(report) {}

    // What to do for the calendar this frame: a day to press, a control to find on a page, or,
    // with neither, wait while the page moves.
    struct Move {
        Button* day = nullptr;
        GameObject* page = nullptr;
        std::string_view control;
    };
    // Nothing when the calendar needs nothing.
    std::optional<Move> Next(ZelvoGameController& game) const;
    // After the frame: days claimed during it, with the coins the balance rose by.
    void Observe(ZelvoGameController& game, int coinsGained);

private:
    static DailyReward* Calendar(ZelvoGameController& game);
    static bool AnyClaimable(const DailyReward& calendar);
    static bool AboutToOpenItself(const DailyReward& calendar);

    RunReport& report_;
    // Claim flags as last seen; days claimed before the session are not counted.
    std::vector<bool> claimed_;
    // The store as it was when the flags were read.
    uint64_t prefsSeen_ = 0;
};
