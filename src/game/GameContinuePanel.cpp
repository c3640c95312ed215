#include "game/GameContinuePanel.h"

ZELVO_COMPONENT(GameContinuePanel);

void GameContinuePanel::OnEnable() {}

void GameContinuePanel::FixedUpdate() {}

void GameContinuePanel::ContinueGame() {}

void GameContinuePanel::CloseBtn() {}
