/*
 * Runs a calendar of daily coin rewards whose progress lives in the preferences: the current day,
 * the highest unlocked day and a claimed flag per day. The timed path, GainSomethingByTime,
 * unlocks one more day before opening the page, while OpenRewardPanel only repaints and opens it.
 * Both paths paint through CheckDetails, which works out each cell from the unlocked day and the
 * claimed flags. A claim goes through OnClaimReward, which has the controller pay, marks the day
 * and lets ClaimedNow move the day on, restart the timer and close the page.
 */
#include "economy/DailyReward.h"

#include "economy/PrefKeys.h"
#include "frontend/JNotification.h"
#include "game/ZelvoGameController.h"
#include "platform/AudioSource.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/EngineStatics.h"
#include "platform/FieldCodecs.h"
#include "platform/Log.h"
#include "platform/PrefTransaction.h"
#include "platform/Prefs.h"
#include "platform/SceneBuilder.h"
#include "platform/Text.h"
#include "platform/Transform.h"
#include "platform/Tween.h"

ZELVO_COMPONENT(DailyReward);
ZELVO_RESET_STATICS(DailyReward::openfrom);

namespace {
constexpr int kLastDay = 10;
constexpr float kPanelDelay = 0.12f;
constexpr float kPanelTime = 0.25f;
constexpr float kCloseAfterClaim = 0.5f;

// i must not be negative, as only the upper end is checked. A list shorter than claimButton, or an
// unset entry, just leaves that cell without the part.
void SetActiveAt(const std::vector<Ref<GameObject>>& list, int i, bool value) {
    if (i < static_cast<int>(list.size()) && list[i]) list[i]->SetActive(value);
}

void SetInteractableAt(const std::vector<Ref<Button>>& list, int i, bool value) {
    if (i >= 0 && i < static_cast<int>(list.size()) && list[i]) list[i]->interactable = value;
}

// The label is the list index itself, so the cell at index 0 reads "DAY 0".
void SetDayText(const std::vector<Ref<GameObject>>& list, int i) {
    if (i >= static_cast<int>(list.size()) || !list[i]) return;
    if (Text* text = list[i]->GetComponentInChildren<Text>(true)) text->text = "DAY " + std::to_string(i);
}

void ScalePanel(GameObject& panel, Vector3 to) {
    // A quick reopening must not leave the closing tween fighting the opening one.
    Tween::CancelAll(*panel.transform());
    // Opening and closing share this timing: 0.12 s of waiting and 0.25 s of scaling, so the
    // target size is reached 0.37 s after the call.
    Tween::ScaleTo(*panel.transform(), to, kPanelTime, {.ease = EaseType::easeInCirc, .delay = kPanelDelay});
}
}  // namespace

void DailyReward::Describe(Fields<DailyReward>& f) {
    using D = DailyReward;
    f.field("panel", &D::panel).field("gameController", &D::gameController).field("claimButton", &D::claimButton)
     .field("lockButton", &D::lockButton).field("todaySymbol", &D::todaySymbol)
     .field("textTodaySymbol", &D::textTodaySymbol).field("rewardImage", &D::rewardImage)
     .field("messageToVisit", &D::messageToVisit).field("isClaimed", &D::isClaimed).field("isGain", &D::isGain)
     .field("isLoadedPanel", &D::isLoadedPanel)
     .message("GainSomethingByTime", &D::GainSomethingByTime).message("OpenRewardPanel", &D::OpenRewardPanel)
     .message("OnClaimReward", &D::OnClaimReward).message("ClouseReward", &D::ClouseReward)
     .message("SetDailyRewardPanel", &D::SetDailyRewardPanel).message("CheckDetails", &D::CheckDetails)
     .message("ClaimedNow", &D::ClaimedNow).message("LoadRewardPanel", &D::LoadRewardPanel)
     .message("UnLoadRewardPanel", &D::UnLoadRewardPanel).message("OnCoinsClaim", &D::OnCoinsClaim)
     .message("OnUnlockCarReward", &D::OnUnlockCarReward).message("AnimateToUP", &D::AnimateToUP);
}

// With nothing stored the calendar starts on day 1, not on the cell at index 0.
int DailyReward::GetDay() const { return Prefs::GetInt(PrefKeys::GameDay, 1); }

// The day wraps after the last one: 10 is stored as 10, but 11 goes back to 1.
void DailyReward::SetDay(int day) { Prefs::SetInt(PrefKeys::GameDay, day <= kLastDay ? day : 1); }

int DailyReward::GetUnlockReward() const { return Prefs::GetInt(PrefKeys::RewardUnlock, 0); }

void DailyReward::SetUnlockReward(int day) { Prefs::SetInt(PrefKeys::RewardUnlock, day); }

bool DailyReward::IsCmailReward(int reward) const { return Prefs::IsStringFlagSet(PrefKeys::RewardClaimKey(reward)); }

void DailyReward::SetIsClaimReward(const std::string& lockVal, int reward) {
    Prefs::SetString(PrefKeys::RewardClaimKey(reward), lockVal);
}

// The timer keeps telling while it is due; only the first time per page object opens it.
void DailyReward::GainSomethingByTime() {
    // Has to come before SetDailyRewardPanel, which raises the stored unlock count at each call.
    // Without this test a timer that keeps telling would unlock another day each time.
    if (isLoadedPanel) return;
    isLoadedPanel = true;
    isGain = true;
    SetDailyRewardPanel();
    LoadRewardPanel();
}

// Leaves the unlock count alone, so opening the page from the menu gives no extra day.
void DailyReward::OpenRewardPanel() {
    openfrom = true;
    CheckDetails();
    LoadRewardPanel();
}

void DailyReward::OnClaimReward(int RewadNo) {
    ZelvoGameController* controller = FindController();
    // Marking a day claimed without paying it would lose the player's coins for good.
    if (!controller) {
        LogWarning("daily reward: no game controller to pay day " + std::to_string(RewadNo));
        return;
    }
    // A day pays once for ever, however it is asked.
    if (RewadNo < 0 || IsCmailReward(RewadNo)) return;
    // Coins, the claimed mark and the re-armed timer land together or not at all.
    const PrefTransaction claim;
    // Stored ahead of CheckDetails, which reads it to decide whether the helping hand still shows.
    Prefs::SetString(PrefKeys::ClaimHelpShow, "true");
    controller->CallBackDaillyReward(RewadNo);
    // The mark must be in place before CheckDetails repaints, or the day just paid would come up
    // claimable again.
    SetIsClaimReward("true", RewadNo);
    ClaimedNow();
    CheckDetails();
    OnCoinsClaim();
}

// While openfrom is false, dismissing the page uses up the current day: the day moves on and the
// timer restarts. The unlock count stays, so a day left unclaimed can still be claimed at a later
// opening.
void DailyReward::ClouseReward() {
    if (!openfrom) {
        isGain = false;
        SetDay(GetDay() + 1);
        gameObject->SendMessage("StartNextTime");
    }
    UnLoadRewardPanel();
}

// Leaves rewardImage as it is; CheckDetails sets that picture for claimed and unlocked days.
void DailyReward::ResetCells() {
    for (int i = 0; i < DayCount(); ++i) {
        SetInteractableAt(claimButton, i, false);
        SetActiveAt(todaySymbol, i, false);
        SetDayText(textTodaySymbol, i);
        SetActiveAt(textTodaySymbol, i, false);
        SetActiveAt(lockButton, i, true);
    }
}

void DailyReward::SetDailyRewardPanel() {
    ResetCells();
    const int today = GetDay();
    // The stored day can reach 10, while a calendar of ten buttons ends at index 9, so there may
    // be no cell for today.
    if (today < DayCount()) {
        SetInteractableAt(claimButton, today, true);
        SetActiveAt(todaySymbol, today, true);
        SetActiveAt(textTodaySymbol, today, true);
    }
    // Raised before CheckDetails reads it. From the initial 0 the first call stores 1, which makes
    // days 0 and 1 claimable; the next call stores 2 and adds day 2.
    SetUnlockReward(GetUnlockReward() + 1);
    CheckDetails();
}

// A claimed day shows its reward picture with the button off, an unclaimed day up to the unlock
// count is claimable, and later days keep the locked look. With 3 unlocked and day 1 claimed, days
// 0, 2 and 3 can be claimed together.
void DailyReward::CheckDetails() {
    ResetCells();
    const int unlocked = GetUnlockReward();
    for (int i = 0; i < DayCount(); ++i) {
        if (IsCmailReward(i)) {
            SetActiveAt(rewardImage, i, true);
        } else if (i <= unlocked) {
            SetInteractableAt(claimButton, i, true);
            SetActiveAt(todaySymbol, i, true);
            SetActiveAt(textTodaySymbol, i, true);
            SetActiveAt(rewardImage, i, false);
        }
    }
    // The hand shows until day 1 is claimed or ClaimHelpShow is set, which a claim of any day
    // through OnClaimReward does.
    if (Transform* hand = transform()->Find("Base/page/panel/HealpHand"))
        hand->gameObject->SetActive(!IsCmailReward(1) && !Prefs::IsStringFlagSet(PrefKeys::ClaimHelpShow));
}

// Runs once per page object: later claims on the same page only pay and mark their day.
void DailyReward::ClaimedNow() {
    if (isClaimed) return;
    isClaimed = true;
    isGain = false;
    SetDay(GetDay() + 1);
    gameObject->SendMessage("StartNextTime");
    if (JNotification::instance) JNotification::instance->ScheduleDailyRewardReminder();
    // The method is asked for by name, so this string must match the one registered in Describe.
    Invoke("UnLoadRewardPanel", kCloseAfterClaim);
}

void DailyReward::LoadRewardPanel() {
    if (!panel) return;
    panel->SetActive(true);
    ScalePanel(*panel, Vector3(1, 1, 1));
    if (AudioSource* sound = panel->GetComponent<AudioSource>()) sound->Play();
}

void DailyReward::UnLoadRewardPanel() {
    if (panel) ScalePanel(*panel, Vector3(0, 0, 0));
    gameObject->SetActive(false);
}

// Runs last in a claim, so a missing sound asset costs only the sound and not the payment.
void DailyReward::OnCoinsClaim() {
    GameObject* sound = Resources::Load("CoinSound");
    if (!sound) return;
    GameObject* copy = Instantiate(sound);
    if (Camera* camera = Camera::main()) copy->transform()->SetPosition(camera->transform()->position());
    // The coin sound plays to its end even when a scene load follows.
    DontDestroyOnLoad(copy);
}

// Pays and marks nothing and ignores the car number: it only moves the day on and closes the page
// as a claim would.
void DailyReward::OnUnlockCarReward(int) { ClaimedNow(); }

void DailyReward::AnimateToUP() { StartRoutine(ClaimAfterASecond()); }

Routine DailyReward::ClaimAfterASecond() {
    co_await Seconds(1);
    ClaimedNow();
}

// The result is kept for later calls. A search that finds nothing leaves the reference empty, so
// the next call looks again, and OnClaimReward refuses to pay meanwhile.
ZelvoGameController* DailyReward::FindController() {
    if (!gameController) gameController = ZelvoGameController::instance ? ZelvoGameController::instance.Get()
                                                                         : FindObjectOfType<ZelvoGameController>();
    return gameController.Get();
}
