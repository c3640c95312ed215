/*
 * Times two engine costs in isolation: copying a ten-object template into the active world, and
 * ticking a thousand small components. Each benchmark resets the engine before building its
 * objects and again at the end, so neither inherits the other's. The template has to be made after
 * the first reset.
 */
#include <benchmark/benchmark.h>

#include "platform/Engine.h"
#include "platform/FieldCodecs.h"
#include "platform/Log.h"
#include "platform/MeshRenderer.h"
#include "platform/Transform.h"

namespace {
class Spinner : public Component {
public:
    float rate = 90;
    // Turns by a fixed step instead of the tick's length: at the default rate 90 * 0.016 = 1.44
    // per call.
    void Update() override { transform()->Rotate({0, rate * 0.016f, 0}); }
    static void Describe(Fields<Spinner>& f) { f.field("rate", &Spinner::rate); }
};
ZELVO_COMPONENT(Spinner);

// A car-like template: a root with nine parts.
GameObject* MakeTemplate() {
    Scene& store = Engine::Get().TemplateScene();
    GameObject* root = store.CreateObject("Car");
    root->AddComponent<Spinner>();
    GameObject* base = store.CreateObject("Base", root->transform());
    for (int i = 0; i < 8; ++i) store.CreateObject("Part" + std::to_string(i), base->transform())->AddComponent<MeshRenderer>();
    return root;
}
}  // namespace

static void BM_InstantiateTenObjectTemplate(benchmark::State& state) {
    LogSink::echoToStderr = false;
    Engine::Reset();
    GameObject* tmpl = MakeTemplate();
    std::vector<GameObject*> made;
    for (auto _ : state) {
        made.push_back(Instantiate(tmpl, Vector3(0), Quaternion(1, 0, 0, 0)));
        // Copies are removed in batches with the clock stopped, so at most 1000 trees (10,000
        // objects) are alive and only Instantiate is timed.
        if (made.size() == 1000) {
            state.PauseTiming();
            for (GameObject* g : made) Destroy(g);
            Engine::Get().Tick(0);
            made.clear();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
    Engine::Reset();
}
BENCHMARK(BM_InstantiateTenObjectTemplate);

static void BM_UpdateThousandComponents(benchmark::State& state) {
    LogSink::echoToStderr = false;
    Engine::Reset();
    for (int i = 0; i < 1000; ++i) {
        GameObject* g = Engine::Get().ActiveScene().CreateObject("S");
        Engine::Get().RefreshActivity(*g);
        g->AddComponent<Spinner>();
    }
    for (auto _ : state) Engine::Get().Tick(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * 1000);
    // Rate plus invert gives seconds per component update: a 50 µs tick over 1000 components reads
    // as 50 ns.
    state.counters["per_update"] = benchmark::Counter(state.iterations() * 1000.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Engine::Reset();
}
BENCHMARK(BM_UpdateThousandComponents);
