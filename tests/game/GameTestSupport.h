#pragma once
#include <memory>

#include "../platform/EngineTestSupport.h"
#include "game/ZelvoGameController.h"
#include "platform/Application.h"
#include "platform/Engine.h"
#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"

// The game's statics register with the engine's reset (EngineStatics.h); what is left are the
// settings the command line makes before the engine starts.
inline void ResetProcessStatics() {
    Engine::Reset();
    Application::isEditor = false;
    Application::isMobilePlatform = false;
}

// A fresh engine, an in-memory preference store and every static as a new process has it.
class GameTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ResetProcessStatics();
        Prefs::Use(std::make_unique<MemoryPrefStore>());
    }
    void TearDown() override {
        ResetProcessStatics();
        EngineTest::TearDown();
    }
};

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
