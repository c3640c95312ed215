#pragma once
#include <string>
#include <vector>

#include "client/ParticleRenderer.h"
#include "client/RenderStats.h"
#include "client/SceneRenderer.h"
#include "client/UIRenderer.h"

// One frame of the client: the main camera's view with its particles and the world's canvases,
// every inset camera (the minimap) in its corner, then the screen's UI on top. Needs a current
// GL context.
class Renderer {
public:
    // Off shades the main view under the insets as well: the look the covered frame must match.
    bool coverInsets = true;

    bool Init();
    const std::string& error() const { return error_; }
    // Moves the particles; once per engine tick, with its scaled delta.
    void Update(float deltaTime) { particles_.Update(deltaTime); }
    // Draws into the bound framebuffer of the given size.
    void Render(int width, int height);
    const RenderStats& stats() const { return stats_; }
    ParticleRenderer& particles() { return particles_; }
    SceneRenderer& scene() { return scene_; }

private:
    SceneRenderer scene_;
    ParticleRenderer particles_;
    UIRenderer ui_;
    RenderStats stats_;
    std::vector<Camera*> insets_;
    std::string error_;
};
