#include <benchmark/benchmark.h>

#include <vector>

#include "platform/BoxCollider.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Transform.h"

namespace {
constexpr int kBoxes = 10000;
constexpr int kRays = 10000;
constexpr float kSpacing = 4;

struct Ray {
    Vector3 origin, direction;
};

// 100 × 100 boxes of varied sizes on a grid; every fifth one a trigger.
void BuildWorld() {
    LogSink::echoToStderr = false;
    Engine::Reset();
    Scene& scene = Engine::Get().ActiveScene();
    for (int i = 0; i < kBoxes; ++i) {
        GameObject* g = scene.CreateObject("Box");
        g->transform()->SetPosition({(i % 100) * kSpacing, (i * 7 % 5) * 0.5f, (i / 100) * kSpacing});
        g->transform()->SetEulerAngles({0, static_cast<float>(i * 37 % 360), 0});
        Engine::Get().RefreshActivity(*g);
        auto* box = g->AddComponent<BoxCollider>();
        box->size = Vector3(1 + i % 3, 1 + i % 2, 1 + i % 4 * 0.5f);
        box->isTrigger = i % 5 == 0;
    }
    Engine::Get().Tick(0.02f);
}

// Half straight down onto the grid, half level across it like a car's feelers.
std::vector<Ray> MakeRays() {
    std::vector<Ray> rays;
    for (int i = 0; i < kRays; ++i) {
        const float x = (i * 7919 % 40000) * 0.01f, z = (i * 104729 % 40000) * 0.01f;
        if (i % 2 == 0) rays.push_back({{x, 20, z}, {0, -1, 0}});
        else rays.push_back({{x, 0.5f, z}, {i % 4 == 1 ? 1.0f : -0.6f, 0, i % 4 == 1 ? 0.3f : 1.0f}});
    }
    return rays;
}
}  // namespace

// The world follows the transforms before every ray, as the engine does by default, or only once.
static void BM_RaycastAmongTenThousandBoxes(benchmark::State& state) {
    BuildWorld();
    const std::vector<Ray> rays = MakeRays();
    Physics::autoSyncTransforms = state.range(0) != 0;
    RaycastHit hit;
    int hits = 0;
    for (auto _ : state)
        for (const Ray& r : rays) hits += Physics::Raycast(r.origin, r.direction, 30, Physics::AllLayers, hit);
    benchmark::DoNotOptimize(hits);
    Physics::autoSyncTransforms = true;
    state.counters["per_ray"] =
        benchmark::Counter(kRays, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["hit_share"] = static_cast<double>(hits) / (static_cast<double>(state.iterations()) * kRays);
    Engine::Reset();
}
BENCHMARK(BM_RaycastAmongTenThousandBoxes)->ArgName("autoSync")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
