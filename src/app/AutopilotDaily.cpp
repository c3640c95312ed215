#include "app/AutopilotDaily.h"

#include "economy/DailyReward.h"
#include "economy/SubTimer.h"
#include "game/ZelvoGameController.h"
#include "platform/Button.h"
#include "platform/DateTimeText.h"
#include "platform/DeviceClock.h"
#include "platform/GameObject.h"
#include "platform/Prefs.h"
#include "platform/Transform.h"
#include "platform/Tween.h"

namespace {
// The panel scales in; a press lands only once it is at full size.
constexpr float kOpenScale = 0.999f;
}  // namespace

DailyReward* AutopilotDaily::Calendar(ZelvoGameController& game) {
    return game.CanvesDailyReward ? game.CanvesDailyReward->GetComponent<DailyReward>() : nullptr;
}

bool AutopilotDaily::AnyClaimable(const DailyReward& calendar) {
    for (int i = 0; i < static_cast<int>(calendar.claimButton.size()); ++i)
        if (!calendar.IsCmailReward(i) && i <= calendar.GetUnlockReward()) return true;
    return false;
}

// A player sees the page come up by itself before thinking of the daily button.
bool AutopilotDaily::AboutToOpenItself(const DailyReward& calendar) {
    const SubTimer* timer = calendar.GetComponent<SubTimer>();
    if (!timer || timer->updateDelay <= 0 || calendar.isLoadedPanel || !calendar.gameObject->activeInHierarchy())
        return false;
    const auto due = ParseDateTime(Prefs::GetString(timer->prefString));
    return !due || *due <= DeviceClock::Now();
}

std::optional<AutopilotDaily::Move> AutopilotDaily::Next(ZelvoGameController& game) const {
    DailyReward* calendar = Calendar(game);
    if (!calendar || !game.menuCanves || !game.menuCanves->activeInHierarchy()) return std::nullopt;
    GameObject* panel = calendar->panel.Get();
    const bool shown = calendar->gameObject->activeInHierarchy() && panel && panel->activeInHierarchy() &&
                       (panel->transform()->localScale.x > 0 || Tween::IsTweening(*panel->transform()));
    if (shown) {
        if (panel->transform()->localScale.x < kOpenScale) return Move{};
        for (const Ref<Button>& day : calendar->claimButton)
            if (day && day->interactable && day->isActiveAndEnabled()) return Move{.day = day.Get(), .page = nullptr, .control = {}};
        // Claimed: the page closes itself half a second later, unless a claim already closed it once.
        if (calendar->isClaimed && calendar->IsInvoking("UnLoadRewardPanel")) return Move{};
        return Move{.day = nullptr, .page = panel, .control = "ClouseReward"};
    }
    if (AboutToOpenItself(*calendar)) return Move{};
    if (!AnyClaimable(*calendar)) return std::nullopt;
    return Move{.day = nullptr, .page = game.menuCanves.Get(), .control = "OpenDailyRewardPage"};
}

void AutopilotDaily::Observe(ZelvoGameController& game, int coinsGained) {
    const DailyReward* calendar = Calendar(game);
    if (!calendar) return;
    const int days = static_cast<int>(calendar->claimButton.size());
    // The flags live in the store: unchanged since the last look, they read the same.
    if (days > 0 && static_cast<size_t>(days) == claimed_.size() && Prefs::Changes() == prefsSeen_) return;
    prefsSeen_ = Prefs::Changes();
    const bool firstLook = claimed_.empty();
    claimed_.resize(days, false);
    for (int i = 0; i < days; ++i) {
        const bool claimed = calendar->IsCmailReward(i);
        if (claimed && !claimed_[i] && !firstLook) report_.dailyClaims.push_back({i, coinsGained});
        claimed_[i] = claimed;
    }
}
