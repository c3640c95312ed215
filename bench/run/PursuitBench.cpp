#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "RunScene.h"
#include "game/ZelvoCar.h"
#include "game/ZelvoGameController.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/MemoryPrefStore.h"
#include "platform/MeshRenderer.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/SceneBuilder.h"

namespace {
constexpr float kFrame = 1.0f / 60;
// Cars per side of the grid grow with the count, so the density around each car stays the same.
constexpr float kSpacing = 9;

struct PursuitScene {
    std::vector<Ref<ZelvoCar>> cars;
    std::vector<Vector3> starts;
    ZelvoCar* player = nullptr;

    explicit PursuitScene(int count) {
        player = StartBenchRun(1, Vector3(0));

        const GameObject* templates[] = {Resources::Load("cars/PoliceCar"), Resources::Load("cars/PoliceFast"),
                                         Resources::Load("cars/PoliceHeavy")};
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count + 1))));
        for (int i = 0, cell = 0; i < count; ++cell) {
            const int gx = cell % side - side / 2, gz = cell / side - side / 2;
            if (gx == 0 && gz == 0) continue;  // the player's cell
            const Vector3 at(gx * kSpacing, 0, gz * kSpacing);
            GameObject* g = Instantiate(templates[i % 3], at, EulerToQuaternion(Vector3(0, Random::Range(0.0f, 360.0f), 0)));
            auto* car = g->GetComponent<ZelvoCar>();
            car->health = 1e6f;  // contacts happen, deaths would shrink the pack
            cars.push_back(car);
            starts.push_back(at);
            ++i;
        }
        Engine::Get().Tick(kFrame);  // starts
    }
    ~PursuitScene() { Engine::Reset(); }

    // Puts everyone back, so the pack never collapses onto the player during a long run.
    void Regroup() {
        player->transform()->SetPosition(Vector3(0));
        for (size_t i = 0; i < cars.size(); ++i) {
            if (!cars[i]) continue;
            cars[i]->transform()->SetPosition(starts[i]);
            cars[i]->hurtDelayCount = 0;
            cars[i]->health = cars[i]->healthMax;
        }
    }
};
}  // namespace

// Pursuers driving, steering toward the player and casting their feeler rays.
static void BM_PursuitFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    PursuitScene scene(count);
    double seconds = 0;
    int frames = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        Engine::Get().Tick(kFrame);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        if (++frames % 240 == 0) {
            state.PauseTiming();
            scene.Regroup();
            LogSink::Clear();
            state.ResumeTiming();
        }
    }
    state.counters["us_per_frame"] = seconds * 1e6 / frames;
    state.counters["us_per_car"] = seconds * 1e6 / frames / count;
}
BENCHMARK(BM_PursuitFrame)->ArgName("cars")->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Apply(FramesFromEnvironment);
