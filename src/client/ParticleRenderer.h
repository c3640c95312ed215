#pragma once
#include <random>
#include <unordered_map>
#include <vector>

#include "client/RenderStats.h"
#include "client/SceneRenderer.h"
#include "client/Shader.h"
#include "platform/Math.h"
#include "platform/Ref.h"

class GameObject;
class ParticleSystem;
struct ObjectHandle;

// Particle bursts of the scene's ParticleSystems, simulated on the CPU in scaled time, and
// the glowing trails of bullets; drawn as soft camera-facing billboards in one draw.
class ParticleRenderer {
public:
    struct Particle {
        Vector3 position, velocity;
        Color startColor, endColor;
        float startSize, endSize;
        float age, lifetime, gravity;
    };

    ParticleRenderer() = default;
    ~ParticleRenderer();
    ParticleRenderer(const ParticleRenderer&) = delete;
    ParticleRenderer& operator=(const ParticleRenderer&) = delete;

    bool Init(std::string& error);
    // Spawns what the systems asked for since the last call and moves every particle.
    void Update(float deltaTime);
    void Render(const SceneRenderer::View& view, RenderStats& stats);
    const std::vector<Particle>& particles() const { return particles_; }

private:
    struct Tracked {
        Ref<ParticleSystem> system;
        int playCount = 0;
        float emitCarry = 0;
    };
    struct Billboard {
        Vector3 position;
        float size;
        Color color;
    };
    // The live particle systems and bullets of this frame.
    void Gather();
    void Burst(const ParticleSystem& ps, int count);
    void SpawnTrails();

    std::unordered_map<const ObjectHandle*, Tracked> tracked_;
    std::vector<Particle> particles_;
    // Each drawn billboard three times, once for each corner.
    std::vector<Billboard> billboards_;
    std::vector<ParticleSystem*> systems_;
    std::vector<const GameObject*> trails_;
    // Its own generator: drawing effects must not move the game's random sequence.
    std::minstd_rand rng_{12345};
    Shader shader_;
    unsigned vao_ = 0, buffer_ = 0;
};
