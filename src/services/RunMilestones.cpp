/*
 * Reports a finished run: the score goes to the leaderboard and analytics, then each milestone is
 * tested on its own, so one run can unlock several. No record of earlier unlocks is kept here, so
 * a milestone still met is sent again after the next run.
 */
#include "services/RunMilestones.h"

#include "economy/GameData.h"
#include "economy/PrefKeys.h"
#include "platform/Prefs.h"
#include "services/JAllCalls.h"
#include "services/JFirebaseManager.h"

namespace {
constexpr int kFirstChase = 0, kEscapeArtist = 1, kRoadLegend = 2, kCoinHoarder = 3, kNewWheels = 4;
// Car 0 is the one every player starts with.
constexpr int kFirstOtherCar = 1, kLastRegularCar = 12;

bool OwnsASecondCar() {
    // Both ends count, so cars 1 to 12 are checked and owning just car 0 gives false.
    for (int i = kFirstOtherCar; i <= kLastRegularCar; ++i)
        if (Prefs::GetInt(PrefKeys::CarKey(i)) == 1) return true;
    return false;
}
}  // namespace

void RunMilestones::RunEnded(int score) {
    JAllCalls::SubmitScore(score);
    if (JFirebaseManager::instance) JFirebaseManager::instance->AnalyticEventScore(score);
    JAllCalls::UnlockAchivments(kFirstChase);
    if (score >= kEscapeScore) JAllCalls::UnlockAchivments(kEscapeArtist);
    if (score >= kLegendScore) JAllCalls::UnlockAchivments(kRoadLegend);
    if (GameData::GetCoins() >= kHoardCoins) JAllCalls::UnlockAchivments(kCoinHoarder);
    if (OwnsASecondCar()) JAllCalls::UnlockAchivments(kNewWheels);
}
