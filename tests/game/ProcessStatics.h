/*
 * Sets static fields back by hand and leaves scenes and objects alone, so a test that needs a
 * fresh engine has to reset it separately. A static added to one of these classes keeps its value
 * between tests until it gets a line here.
 */
#pragma once
#include "game/GameContinuePanel.h"
#include "game/ZelvoGameController.h"
#include "game/ZelvoSpawnAroundObject.h"
#include "platform/Application.h"
#include "services/JAllCalls.h"

// The game's statics live for the process; each test starts from a fresh process's values.
inline void ResetProcessStatics() {
    ZelvoGameController::instance = nullptr;
    ZelvoGameController::rateCount = 0;
    ZelvoGameController::adCount = 0;
    ZelvoGameController::gamePlayCounter = 0;
    ZelvoGameController::selestsound = 0;
    ZelvoGameController::haveReward = false;
    ZelvoGameController::reward = false;
    ZelvoGameController::rewardCar = 0;
    ZelvoSpawnAroundObject::gameController = nullptr;
    GameContinuePanel::stopTimer = false;
    JAllCalls::isTestMode = false;
    Application::isEditor = false;
    Application::isMobilePlatform = false;
}
