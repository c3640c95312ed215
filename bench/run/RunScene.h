#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "game/ZelvoCar.h"
#include "game/ZelvoGameController.h"
#include "platform/Engine.h"
#include "platform/Application.h"
#include "platform/Camera.h"
#include "platform/Log.h"
#include "platform/MemoryPrefStore.h"
#include "platform/MeshRenderer.h"
#include "platform/PlaneCollider.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/SceneBuilder.h"

// A fresh engine with a running controller over the ground as the game has it (its plane collider on
// the "Ground" layer), a main camera for the health bars to face and the player car at `at`: the least a
// run needs for cars to drive, steer and fight.
inline ZelvoCar* StartBenchRun(uint64_t seed, Vector3 at) {
    LogSink::echoToStderr = false;
    // Headless, as the simulations these benches stand for.
    Application::isBatchMode = true;
    Engine::Reset();
    Prefs::Use(std::make_unique<MemoryPrefStore>());
    Random::InitState(seed);
    GameObject* gc = Engine::Get().ActiveScene().CreateObject("GameController");
    gc->tag = "GameController";
    Engine::Get().RefreshActivity(*gc);
    auto* controller = gc->AddComponent<ZelvoGameController>();
    GameObject* ground = Engine::Get().ActiveScene().CreateObject("Ground");
    ground->layer = LayerMask::NameToLayer("Ground");
    ground->transform()->localScale = Vector3(40, 1, 40);
    Engine::Get().RefreshActivity(*ground);
    ground->AddComponent<MeshRenderer>()->mesh = "plane";
    ground->AddComponent<PlaneCollider>();
    controller->groundObject = ground;
    GameObject* cam = Engine::Get().ActiveScene().CreateObject("Main Camera");
    cam->tag = "MainCamera";
    Engine::Get().RefreshActivity(*cam);
    cam->AddComponent<Camera>();
    controller->groundLayer.value = 1 << ground->layer;
    controller->startDelay = 0;
    controller->gameStarted = true;
    auto* player = Instantiate<ZelvoCar>(Resources::Load("cars/PlayerCar")->GetComponent<ZelvoCar>(), at,
                                         Quaternion(1, 0, 0, 0));
    player->gameObject->tag = "Player";
    controller->playerObject = player;
    return player;
}

// ZELVO_BENCH_FRAMES=N runs a bench for exactly N frames, so instruction counts of two builds cover
// the same frames.
inline void FramesFromEnvironment(benchmark::internal::Benchmark* b) {
    if (const char* frames = std::getenv("ZELVO_BENCH_FRAMES")) b->Iterations(std::max(1, std::atoi(frames)));
}
