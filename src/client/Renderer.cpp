#include "client/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>

#include "platform/Camera.h"
#include "platform/Engine.h"

namespace {
bool IsInset(const Camera& c) { return c.rect.z < 0.999f || c.rect.w < 0.999f; }
}  // namespace

bool Renderer::Init() {
    return scene_.Init(error_) && particles_.Init(error_) && ui_.Init(error_);
}

void Renderer::Render(int width, int height) {
    stats_.Clear();
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0.06f, 0.07f, 0.09f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    ui_.Prepare();
    scene_.BeginFrame();
    Camera* main = Camera::main();
    // The walk for the main view finds the cameras; without one they are looked up.
    std::vector<Camera*> found;
    const std::vector<Camera*>* cameras = main ? &scene_.Cameras() : nullptr;
    if (!cameras) {
        found = FindObjectsOfType<Camera>();
        cameras = &found;
    }
    insets_.clear();
    for (Camera* c : *cameras)
        if (c != main && c->enabled() && IsInset(*c)) insets_.push_back(c);
    std::stable_sort(insets_.begin(), insets_.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    SceneRenderer::View view;
    if (main) {
        // An inset paints over all of its framed rectangle: the main view need not shade what lies
        // under it.
        scene_.covered.clear();
        for (const Camera* c : insets_) {
            if (!coverInsets) break;
            std::array<int, 4> rect{};
            SceneRenderer::ViewportOf(*c, width, height, rect.data());
            scene_.covered.push_back(rect);
        }
        scene_.Render(*main, width, height, false, view, stats_);
        scene_.covered.clear();
        // llvmpipe shades a frame's pixels only once its draws are flushed: handed over here, the main
        // view's scene is shaded by its threads while this one works out the particles, bars and map.
        glFlush();
        particles_.Render(view, stats_);
        ui_.RenderWorld(width, height, stats_);
    }
    for (Camera* c : insets_) {
        SceneRenderer::View inset;
        scene_.Render(*c, width, height, true, inset, stats_);
    }
    ui_.Render(width, height, stats_);
}
