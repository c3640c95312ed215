/*
 * Times whole engine frames in which a thousand parked cars stay in contact while bullets cross
 * between them. CombatScene builds the field and counts the contact pairs its layout implies; the
 * benchmark then alternates a tick with Reload, which tops up the bullets. The pair count becomes
 * the divisor for the cost per pair. The scene resets the engine when it goes out of scope.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "RunScene.h"
#include "game/BulletFire.h"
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
constexpr int kPursuers = 1000;
constexpr int kClusterSize = 4;
constexpr int kBullets = 200;
constexpr float kClusterSpacing = 12;

// Clusters of four overlapping pursuers standing still, every other cluster around an obstacle,
// and a stream of gun bullets crossing the field.
struct CombatScene {
    // Both counts come from the layout, not from contacts the engine reports: 250 clusters of 6
    // car pairs make 1500, and 125 obstacles touching 4 cars each make 500.
    int carPairs = 0;
    int obstaclePairs = 0;
    // A Ref tests false once its bullet is gone, which is how Reload finds the spent ones.
    std::vector<Ref<GameObject>> bullets;
    const GameObject* bulletTemplate = nullptr;
    int side = 0;

    CombatScene() {
        ZelvoCar* player = StartBenchRun(2, Vector3(0, 0, -500));
        player->speed = 0;

        const GameObject* police = Resources::Load("cars/PoliceCar");
        const GameObject* obstacle = Resources::Load("obstacles/OilDrum");
        bulletTemplate = Resources::Load("weapons/GunBullet");
        const int clusters = kPursuers / kClusterSize;
        // Smallest square grid that holds all clusters: for 250 it stops at 16, as 15 * 15 = 225
        // is too few.
        side = 1;
        while (side * side < clusters) ++side;
        for (int c = 0; c < clusters; ++c) {
            const Vector3 at((c % side) * kClusterSpacing, 0, (c / side) * kClusterSpacing);
            for (int k = 0; k < kClusterSize; ++k) {
                GameObject* g = Instantiate(police, at + Vector3((k % 2) * 0.8f, 0, (k / 2) * 1.5f),
                                            Quaternion(1, 0, 0, 0));
                auto* car = g->GetComponent<ZelvoCar>();
                car->speed = 0;
                car->speedVariation = 0;
                car->health = 1e9f;  // the contacts go on for the whole run
            }
            carPairs += kClusterSize * (kClusterSize - 1) / 2;
            if (c % 2 == 0) {
                // The middle of the 0.8 by 1.5 rectangle the four cars stand on, so it meets all
                // of them.
                Instantiate(obstacle, at + Vector3(0.4f, 0, 0.75f), Quaternion(1, 0, 0, 0));
                obstaclePairs += kClusterSize;
            }
        }
        // Runs the cars' first frame here, outside the timed loop.
        Engine::Get().Tick(kFrame);
    }
    ~CombatScene() { Engine::Reset(); }

    // Keeps kBullets in flight: spent ones are replaced by new shots along a random row of clusters.
    void Reload() {
        std::erase_if(bullets, [](const Ref<GameObject>& b) { return !b; });
        while (static_cast<int>(bullets.size()) < kBullets) {
            // Clusters of one column share x, so a shot from z = -20 starts ahead of the first row
            // at z = 0.
            const float x = Random::Range(0, side) * kClusterSpacing + Random::Range(-0.5f, 0.5f);
            bullets.push_back(Instantiate(bulletTemplate, Vector3(x, 0, -20), Quaternion(1, 0, 0, 0)));
        }
    }
};
}  // namespace

static void BM_CombatFrame(benchmark::State& state) {
    CombatScene scene;
    // Fills the field before timing, or the first frame would pay for 200 spawns.
    scene.Reload();
    double seconds = 0;
    int frames = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        Engine::Get().Tick(kFrame);
        scene.Reload();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        // Every 600 frames, ten simulated seconds, the log is emptied off the clock so it cannot
        // grow through a long run.
        if (++frames % 600 == 0) {
            state.PauseTiming();
            LogSink::Clear();
            state.ResumeTiming();
        }
    }
    const double pairs = scene.carPairs + scene.obstaclePairs;
    state.counters["contact_pairs"] = pairs;
    state.counters["us_per_frame"] = seconds * 1e6 / frames;
    // Spreads the entire frame, bullets and reloading included, over the 2000 pairs: 1000 µs per
    // frame gives 0.5.
    state.counters["us_per_pair"] = seconds * 1e6 / frames / pairs;
}
BENCHMARK(BM_CombatFrame)->Unit(benchmark::kMicrosecond)->Apply(FramesFromEnvironment);
