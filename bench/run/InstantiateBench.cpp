#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

#include "RunScene.h"
#include "platform/Engine.h"
#include "platform/SceneBuilder.h"

// One police car from its template: the copy of the whole tree with every component, its
// references remapped and Awake/OnEnable run, as a spawner does it in play: at a random bearing
// 24-34 m from the player (the game's spawn ring). Cars all on one line would make the collision
// world's tree a chain, which no run of the game builds.
static void BM_InstantiatePoliceCar(benchmark::State& state) {
    const Vector3 centre(0, 0, -500);
    StartBenchRun(3, centre);
    const GameObject* police = Resources::Load("cars/PoliceCar");
    size_t objects = 0, components = 0;
    for (Transform* t : {police->transform()}) {
        std::vector<const Transform*> open{t};
        while (!open.empty()) {
            const Transform* at = open.back();
            open.pop_back();
            ++objects;
            components += at->gameObject->Components().size();
            for (Transform* child : at->children()) open.push_back(child);
        }
    }
    constexpr size_t kAlive = 500;
    std::vector<std::pair<Vector3, Quaternion>> spots;
    for (size_t i = 0; i < kAlive; ++i) {
        const Quaternion bearing = EulerToQuaternion(Vector3(0, Random::Range(0.0f, 360.0f), 0));
        spots.emplace_back(centre + bearing * Vector3(0, 0, Random::Range(24.0f, 34.0f)), bearing);
    }
    std::vector<GameObject*> made;
    made.reserve(kAlive);
    for (auto _ : state) {
        const auto& [position, rotation] = spots[made.size()];
        made.push_back(Instantiate(police, position, rotation));
        if (made.size() == kAlive) {
            state.PauseTiming();
            for (GameObject* g : made) Destroy(g);
            Engine::Get().Tick(0);
            made.clear();
            state.ResumeTiming();
        }
    }
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["components"] = static_cast<double>(components);
    Engine::Reset();
}
BENCHMARK(BM_InstantiatePoliceCar)->Unit(benchmark::kMicrosecond);
