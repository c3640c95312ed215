// Frame time of the client's renderer (llvmpipe when there is no GPU) with a growing
// number of the game's pursuers (its police car templates), and the draw calls each frame costs.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "client/Framebuffer.h"
#include "client/GLWindow.h"
#include "client/PngWriter.h"
#include "client/Renderer.h"
#include "game/ZelvoCar.h"
#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/Engine.h"
#include "platform/Light.h"
#include "platform/Log.h"
#include "platform/MeshRenderer.h"
#include "platform/RectTransform.h"
#include "platform/SceneBuilder.h"
#include "platform/Text.h"

namespace {
constexpr int kWidth = 1280, kHeight = 720;

GLWindow* Context() { return GLWindow::SharedHidden(kWidth, kHeight); }

GameObject* Make(const char* name, Transform* parent = nullptr) {
    GameObject* g = Engine::Get().ActiveScene().CreateObject(name, parent);
    Engine::Get().RefreshActivity(*g);
    return g;
}

void BuildScene(int pursuers) {
    Engine::Reset();
    GameObject* ground = Make("Ground");
    ground->layer = 8;
    auto* gr = ground->AddComponent<MeshRenderer>();
    gr->mesh = "plane";
    gr->material.mainTexture = "asphalt";
    gr->material.mainTextureScale = {20, 20};
    ground->transform()->localScale = {40, 1, 40};
    Make("Light")->AddComponent<Light>()->transform()->SetEulerAngles({50, 30, 0});
    GameObject* cam = Make("Main Camera");
    cam->tag = "MainCamera";
    // As the game's cameras: the main view leaves the map blips to the minimap in its corner.
    cam->AddComponent<Camera>()->cullingMask.value &= ~(1 << LayerMask::NameToLayer("Minimap"));
    cam->transform()->localPosition = {0, 30, -40};
    cam->transform()->SetEulerAngles({35, 0, 0});
    GameObject* map = Make("MiniMapCamera");
    auto* mapCamera = map->AddComponent<Camera>();
    mapCamera->orthographic = true;
    mapCamera->orthographicSize = 42;
    mapCamera->nearClipPlane = 1;
    mapCamera->farClipPlane = 200;
    mapCamera->rect = {0.79f, 0.6f, 0.195f, 0.375f};
    mapCamera->depth = 1;
    map->transform()->localPosition = {0, 80, 10};
    map->transform()->SetEulerAngles({90, 0, 0});
    const GameObject* templates[] = {Resources::Load("cars/PoliceCar"), Resources::Load("cars/PoliceFast"),
                                     Resources::Load("cars/PoliceHeavy")};
    for (int i = 0; i < pursuers; ++i) {
        // Parked on a spiral around the player, so every frame draws the same pack.
        const float a = i * 0.7f, r = 6.0f + i * 0.12f;
        GameObject* car = Instantiate(templates[i % 3], Vector3(r * std::cos(a), 0, r * std::sin(a) + 10),
                                      EulerToQuaternion(Vector3(0, a * 57.3f, 0)));
        car->GetComponent<ZelvoCar>()->speed = 0;
    }
    GameObject* canvas = Make("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* score = Make("Score", canvas->transform());
    score->AddComponent<RectTransform>()->sizeDelta = {400, 80};
    score->AddComponent<Text>()->text = "1234";
    Engine::Get().Tick(1.0f / 60);
}

// The client's side of a counted frame, by name for instruction counts of steady frames alone
// (`valgrind --tool=callgrind --toggle-collect='*MeasuredFrame*'`).
[[gnu::noinline]] void MeasuredFrame(Renderer& renderer) {
    renderer.Update(1.0f / 60);
    renderer.Render(kWidth, kHeight);
}

void BM_ClientFrame(benchmark::State& state) {
    if (!Context()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    LogSink::echoToStderr = false;
    const int pursuers = static_cast<int>(state.range(0));
    // The library runs a benchmark several times to size it: the pack is built once per size.
    static int built = -1;
    if (built != pursuers) BuildScene(pursuers);
    built = pursuers;
    Renderer renderer;
    if (!renderer.Init()) {
        state.SkipWithError(renderer.error().c_str());
        return;
    }
    Framebuffer target;
    target.Create(kWidth, kHeight);
    target.Bind();
    // The frame's share of the engine (game logic) and of the client's submission, which with
    // llvmpipe includes the vertex work; the rest is waiting for the rasteriser threads. On a
    // shared machine the CPU time of all threads (those included) decides the wall time as much.
    double engineSeconds = 0, clientSeconds = 0;
    // A first frame compiles llvmpipe's shader variants and builds the merged meshes: not counted.
    renderer.Render(kWidth, kHeight);
    glFinish();
    const std::clock_t cpu0 = std::clock();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        Engine::Get().Tick(1.0f / 60);
        const auto t1 = std::chrono::steady_clock::now();
        MeasuredFrame(renderer);
        const auto t2 = std::chrono::steady_clock::now();
        engineSeconds += std::chrono::duration<double>(t1 - t0).count();
        clientSeconds += std::chrono::duration<double>(t2 - t1).count();
        // Wait for the frame so the time counts the drawing, not just the submission.
        uint8_t pixel[4];
        glReadPixels(kWidth / 2, kHeight / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        benchmark::DoNotOptimize(pixel[0]);
    }
    state.counters["allThreadsCpuMs"] =
        1000.0 * static_cast<double>(std::clock() - cpu0) / CLOCKS_PER_SEC / static_cast<double>(state.iterations());
    state.counters["engineMs"] = 1000 * engineSeconds / static_cast<double>(state.iterations());
    state.counters["clientMs"] = 1000 * clientSeconds / static_cast<double>(state.iterations());
    state.counters["drawCalls"] = renderer.stats().drawCalls;
    state.counters["instances"] = renderer.stats().instances;
    state.counters["triangles"] = static_cast<double>(renderer.stats().triangles);
    state.counters["vertices"] = static_cast<double>(renderer.stats().vertices);
    state.counters["uiQuads"] = renderer.stats().uiQuads;
    // ZELVO_BENCH_LEVELS=1 lists the merged meshes' instances, vertices and triangles by level.
    if (std::getenv("ZELVO_BENCH_LEVELS"))
        for (size_t v = 0; v < renderer.stats().merged.size(); ++v) {
            const RenderStats::Level& l = renderer.stats().merged[v];
            std::fprintf(stderr, "%d pursuers, merged variant %zu: %d instances, %ld vertices, %ld triangles\n", pursuers, v,
                         l.instances, l.vertices, l.triangles);
        }
    state.counters["pursuers"] = pursuers;
    // ZELVO_BENCH_PNG_DIR=DIR keeps the last frame of each size there, to look at.
    if (const char* dir = std::getenv("ZELVO_BENCH_PNG_DIR"))
        PngWriter::WriteBottomUp(std::string(dir) + "/client-" + std::to_string(pursuers) + ".png", kWidth, kHeight,
                                 target.ReadPixels());
    Framebuffer::BindDefault();
}
}  // namespace

int main(int argc, char** argv) {
    auto* b = benchmark::RegisterBenchmark("BM_ClientFrame", BM_ClientFrame);
    b->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
    // ZELVO_BENCH_FRAMES=N runs exactly N frames per size, for instruction counts (callgrind) of steady frames.
    if (const char* frames = std::getenv("ZELVO_BENCH_FRAMES")) b->Iterations(std::max(1, std::atoi(frames)));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
