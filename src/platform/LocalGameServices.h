#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/DateTimeText.h"

class Component;

struct LeaderboardScore {
    std::string leaderboardId;
    int64_t value = 0;
    LocalDateTime date;
};

struct AchievementState {
    std::string id;
    std::string name;
    std::string description;
    double percentCompleted = 0;
    std::optional<LocalDateTime> unlockedAt;
    bool Completed() const { return unlockedAt.has_value(); }
};

// The device's game services for one local player: sign-in (refusable in ServiceSettings),
// leaderboard scores and achievement progress in tables of their own in the preference file
// (see ServiceData), and the two screens the desktop client draws. The game's entry at the
// service (leaderboards and achievements with their names) is assets/config/game_services.json.
class LocalGameServices {
public:
    enum class Screen { None, Leaderboard, Achievements };
    struct Leaderboard {
        std::string id;
        std::string name;
    };

    static bool IsAuthenticated();
    static std::string PlayerName();
    // Answers at the next frame, on the main thread, through a routine of `owner`.
    static void Authenticate(Component& owner, std::function<void(bool)> done);

    // False when nobody is signed in or the id is not the game's.
    static bool ReportScore(int64_t score, const std::string& leaderboardId);
    static bool ReportProgress(const std::string& achievementId, double progress);
    // The achievements the player has made progress on, as the service hands them out.
    static std::vector<AchievementState> LoadAchievements();

    static void ShowLeaderboardUI();
    static void ShowAchievementsUI();
    static void CloseUI();
    static Screen OpenScreen();

    static std::vector<Leaderboard> Leaderboards();
    // Highest first; equal scores by the earlier date.
    static std::vector<LeaderboardScore> BestScores(const std::string& leaderboardId, int limit);
    // Every achievement of the game, in the service's order.
    static std::vector<AchievementState> Achievements();

    // By this process. An achievement counts once, also when an earlier run had unlocked it
    // already, so that a replay without the stored progress counts the same.
    static int ScoresSubmitted();
    static int AchievementsUnlocked();
    // Signed out, screens closed, counts and memory copies forgotten (tests; a fresh process).
    static void Reset();
};
