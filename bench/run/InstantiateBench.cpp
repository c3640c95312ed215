#include <benchmark/benchmark.h>

#include <vector>

#include "RunScene.h"
#include "platform/Engine.h"
#include "platform/SceneBuilder.h"

// One police car from its template: the copy of the whole tree with every component, its
// references remapped and Awake/OnEnable run, as a spawner does it in play.
static void BM_InstantiatePoliceCar(benchmark::State& state) {
    StartBenchRun(3, Vector3(0, 0, -500));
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
    std::vector<GameObject*> made;
    for (auto _ : state) {
        made.push_back(Instantiate(police, Vector3(static_cast<float>(made.size()), 0, 0), Quaternion(1, 0, 0, 0)));
        if (made.size() == 500) {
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
