#pragma once
#include <string>
#include <vector>

#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/FieldDecl.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

class ZelvoGameController;

// The daily reward calendar page. Its timer (a SubTimer on the same object) comes due once a
// period; each time one more day becomes claimable and the page opens itself. Every day index
// pays once, through the controller.
class DailyReward : public Component {
public:
    // Process-wide: the page was opened from the menu; closing it then re-arms nothing.
    static inline bool openfrom = false;

    // Scales in and out; its audio source plays on opening.
    Ref<GameObject> panel;
    Ref<ZelvoGameController> gameController;
    // All five lists are indexed by day; the claim button of day i calls OnClaimReward(i).
    std::vector<Ref<Button>> claimButton;
    std::vector<Ref<GameObject>> lockButton;
    std::vector<Ref<GameObject>> todaySymbol;
    std::vector<Ref<GameObject>> textTodaySymbol;
    std::vector<Ref<GameObject>> rewardImage;
    std::string messageToVisit = "Visit daily to claim your daily rewards ";
    bool isClaimed = false;
    bool isGain = false;
    bool isLoadedPanel = false;

    int GetDay() const;
    void SetDay(int day);
    int GetUnlockReward() const;
    void SetUnlockReward(int day);
    bool IsCmailReward(int reward) const;
    void SetIsClaimReward(const std::string& lockVal, int reward);

    void GainSomethingByTime();
    void OpenRewardPanel();
    void OnClaimReward(int RewadNo);
    void ClouseReward();
    void SetDailyRewardPanel();
    void CheckDetails();
    void ClaimedNow();
    void LoadRewardPanel();
    void UnLoadRewardPanel();
    void OnCoinsClaim();
    void OnUnlockCarReward(int CarNo);
    void AnimateToUP();

    static void Describe(Fields<DailyReward>& f);

private:
    int DayCount() const { return static_cast<int>(claimButton.size()); }
    // Every day back to locked looks, before the day states decide.
    void ResetCells();
    ZelvoGameController* FindController();
    Routine ClaimAfterASecond();
};
