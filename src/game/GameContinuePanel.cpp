/*
 * Drains a bar in fixed steps while the page is shown and fails the game when it empties. Closing
 * takes the same route at once, and continuing passes the request to the controller without hiding
 * the page here.
 */
#include "game/GameContinuePanel.h"

#include "game/ZelvoGameController.h"
#include "platform/Engine.h"
#include "platform/FieldCodecs.h"
#include "platform/Time.h"

ZELVO_COMPONENT(GameContinuePanel);
ZELVO_RESET_STATICS(GameContinuePanel::stopTimer);

void GameContinuePanel::Describe(Fields<GameContinuePanel>& f) {
    f.field("fillBar", &GameContinuePanel::fillBar)
     .message("ContinueGame", &GameContinuePanel::ContinueGame).message("CloseBtn", &GameContinuePanel::CloseBtn);
}

namespace {
// A full bar lasts 5 seconds of scaled time.
constexpr float kDrainPerSecond = 0.2f;
}  // namespace

void GameContinuePanel::OnEnable() {
    // The flag is static and may still be set from an earlier showing, which would freeze the
    // countdown.
    stopTimer = false;
    if (fillBar) fillBar->fillAmount = 1;
}

void GameContinuePanel::FixedUpdate() {
    if (stopTimer || !fillBar) return;
    // A 0.02 s step takes off 0.004, so a full bar needs about 250 steps.
    fillBar->fillAmount -= Time::fixedDeltaTime * kDrainPerSecond;
    if (fillBar->fillAmount > 0) return;
    fillBar->fillAmount = 0;
    if (auto* controller = FindObjectOfType<ZelvoGameController>()) controller->FaileGame();
    // An inactive page gets no further steps, so the failure is reported once.
    gameObject->SetActive(false);
}

void GameContinuePanel::ContinueGame() {
    if (auto* controller = FindObjectOfType<ZelvoGameController>()) controller->ContinueGame();
}

void GameContinuePanel::CloseBtn() {
    if (auto* controller = FindObjectOfType<ZelvoGameController>()) controller->FaileGame();
    gameObject->SetActive(false);
}
