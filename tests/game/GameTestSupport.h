#pragma once
#include <memory>

#include <string>

#include "../platform/EngineTestSupport.h"
#include "game/Powerhubs.h"
#include "game/ZelvoCar.h"
#include "game/ZelvoGameController.h"
#include "platform/Application.h"
#include "platform/BoxCollider.h"
#include "platform/Engine.h"
#include "platform/MemoryPrefStore.h"
#include "platform/MeshRenderer.h"
#include "platform/Prefs.h"
#include "platform/SphereCollider.h"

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

// An active object in the active scene, as a scene load makes it.
inline GameObject* MakeObject(const std::string& name, Transform* parent = nullptr) {
    GameObject* g = Engine::Get().ActiveScene().CreateObject(name, parent);
    Engine::Get().RefreshActivity(*g);
    return g;
}

// The session controller on an object tagged "GameController", switched off so that it has no
// menu entry or run of its own; tests drive what they need.
inline ZelvoGameController* MakeIdleController() {
    GameObject* hub = MakeObject("GameController");
    hub->tag = "GameController";
    auto* controller = hub->AddComponent<ZelvoGameController>();
    controller->SetEnabled(false);
    return controller;
}

// What a test car has; the defaults are a plain solid box the size of a car, driving as tuned.
struct CarOptions {
    Vector3 position{0, 0, 0};
    float yaw = 0;
    bool player = false;  // tagged "Player"
    std::string layer = "";  // a layer name from the table; "" keeps Default
    bool trigger = false;
    bool parked = false;  // no speed of its own
    // Base/Chasis/Hull and four wheels, as the car templates have them.
    bool withBody = false;
    Vector3 boxSize{1.8f, 1.2f, 3.6f};
    Vector3 boxCenter{0, 0, 0};
};

inline ZelvoCar* MakeCar(const std::string& name, const CarOptions& o = {}) {
    GameObject* g = MakeObject(name);
    g->transform()->SetPosition(o.position);
    g->transform()->SetEulerAngles(Vector3(0, o.yaw, 0));
    if (o.player) g->tag = "Player";
    if (!o.layer.empty()) g->layer = LayerMask::NameToLayer(o.layer);
    auto* box = g->AddComponent<BoxCollider>();
    box->isTrigger = o.trigger;
    box->center = o.boxCenter;
    box->size = o.boxSize;
    GameObject* chassis = nullptr;
    GameObject* base = nullptr;
    if (o.withBody) {
        base = MakeObject("Base", g->transform());
        chassis = MakeObject("Chasis", base->transform());
        MakeObject("Hull", chassis->transform())->AddComponent<MeshRenderer>();
    }
    auto* car = g->AddComponent<ZelvoCar>();
    if (o.parked) {
        car->speed = 0;
        car->speedVariation = 0;
    }
    if (!o.withBody) return car;
    car->chassis = chassis->transform();
    for (const char* w : {"WheelFL", "WheelFR", "WheelRL", "WheelRR"}) {
        GameObject* wheel = MakeObject(w, base->transform());
        MakeObject("WheelObject", wheel->transform());
        car->wheels.push_back(wheel->transform());
    }
    return car;
}

// A pickup of the kind ("Key", "Shield", ...): a trigger sphere with a visible body.
inline Powerhubs* MakePickup(const std::string& kind, Vector3 at, bool armed = false) {
    GameObject* g = MakeObject("Pickup-" + kind);
    g->transform()->SetPosition(at);
    auto* sphere = g->AddComponent<SphereCollider>();
    sphere->isTrigger = true;
    sphere->radius = 1;
    MakeObject("Body", g->transform())->AddComponent<MeshRenderer>()->mesh = "sphere";
    auto* hub = g->AddComponent<Powerhubs>();
    hub->powername = kind;
    hub->canfrease = armed;
    return hub;
}
