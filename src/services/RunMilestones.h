#pragma once

// What a finished run hands to the services: the score to the leaderboard and to analytics,
// and the achievements the player has earned by then (in the order of the game's five).
class RunMilestones {
public:
    static constexpr int kEscapeScore = 60;
    static constexpr int kLegendScore = 180;
    static constexpr int kHoardCoins = 5000;

    static void RunEnded(int score);
};
