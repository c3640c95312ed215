#pragma once
#include "game/GameContinuePanel.h"
#include "game/ZelvoGameController.h"
#include "game/ZelvoSpawnAroundObject.h"
#include "platform/Application.h"
#include "platform/Engine.h"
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

// The session controller on an object tagged "GameController", switched off so that it has no
// menu entry or run of its own; tests drive what they need.
inline ZelvoGameController* MakeIdleController() {
    GameObject* hub = Engine::Get().ActiveScene().CreateObject("GameController");
    Engine::Get().RefreshActivity(*hub);
    hub->tag = "GameController";
    auto* controller = hub->AddComponent<ZelvoGameController>();
    controller->SetEnabled(false);
    return controller;
}
