/*
 * Keeps one pool of particles for the whole game and draws it as camera-facing billboards. Init
 * comes first; then Update, once per frame, collects the particle systems and trail-leaving
 * objects, adds bursts and steady emission, and ages the pool, and Render draws the result for
 * each view. The object pointers collected are raw and refilled by every Update, so they must not
 * be used beyond it.
 */
#include "client/ParticleRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/LayerTable.h"
#include "platform/MeshRenderer.h"
#include "platform/ParticleSystem.h"

namespace {
// Shared by bursts, steady emission and trails; once it is reached, new particles are dropped
// until old ones expire.
constexpr size_t kMaxParticles = 20000;

// The size in w is the disc's diameter: corners are scaled by half of it, so the disc's rim lies
// at w / 2 and the triangle's corners at w. Taking the corner from gl_VertexID % 3 needs three
// vertices per billboard and a draw that starts at a multiple of 3.
const char* kVertex = R"(
layout(location = 0) in vec4 aPositionSize;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
// One triangle around the unit disc the fragment shader draws (its corners at distance 2), instead
// of a square of two: llvmpipe sets up each triangle on the drawing thread. Each billboard is its
// three vertices in one plain draw: llvmpipe runs an instanced draw instance by instance.
void main() {
    // (0, 2), (-sqrt 3, -1), (sqrt 3, -1), worked out rather than looked up.
    float id = float(gl_VertexID % 3), side = min(id, 1.0);
    vec2 corner = vec2(1.7320508 * (2.0 * id - 3.0) * side, 2.0 - 3.0 * side);
    vec3 world = aPositionSize.xyz + (uRight * corner.x + uUp * corner.y) * aPositionSize.w * 0.5;
    vCorner = corner;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Opacity is full up to a quarter of the radius and reaches 0 at the rim, so the discard also cuts
// away the triangle's parts outside the disc. The colour is 1.6 times as bright at the centre.
const char* kFragment = R"(
in vec2 vCorner;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
    float d = length(vCorner);
    float a = vColor.a * (1.0 - smoothstep(0.25, 1.0, d));
    if (a <= 0.003) discard;
    fragColor = vec4(vColor.rgb * (1.0 + 0.6 * (1.0 - d)), a);
}
)";
}  // namespace

ParticleRenderer::~ParticleRenderer() {
    if (buffer_) glDeleteBuffers(1, &buffer_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool ParticleRenderer::Init(std::string& error) {
    if (!shader_.Load(kVertex, kFragment)) {
        error = "particle shader: " + shader_.error();
        return false;
    }
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &buffer_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    const auto stride = static_cast<GLsizei>(sizeof(Billboard));
    glEnableVertexAttribArray(0);
    // Four floats are read starting at position, so the size must follow it directly in Billboard
    // to arrive as w.
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Billboard, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Billboard, color)));
    glBindVertexArray(0);
    return true;
}

void ParticleRenderer::Burst(const ParticleSystem& ps, int count) {
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f), spread(0.45f, 1.0f), life(0.7f, 1.0f);
    const Vector3 origin = ps.transform()->position();
    for (int i = 0; i < count && particles_.size() < kMaxParticles; ++i) {
        Vector3 dir{unit(rng_), unit(rng_), unit(rng_)};
        if (glm::dot(dir, dir) < 1e-4f) dir = {0, 1, 0};
        // Tilts the spray upward: a level (1, 0, 0) becomes about (0.86, 0.51, 0).
        dir = glm::normalize(dir + Vector3(0, 0.6f, 0));
        // Speed varies from 45 to 100 percent and lifetime from 70 to 100 percent of the system's
        // values, so a burst neither spreads as a shell nor vanishes at once.
        particles_.push_back({origin, dir * ps.startSpeed * spread(rng_), ps.startColor, ps.endColor, ps.startSize,
                              ps.startSize * 0.4f, 0, ps.lifetime * life(rng_), ps.gravity});
    }
}

void ParticleRenderer::SpawnTrails() {
    // Bullets leave short bright streaks in their emission colour.
    for (const GameObject* obj : trails_) {
        const MeshRenderer* r = obj->GetComponent<MeshRenderer>();
        if (!r || !r->enabled() || particles_.size() >= kMaxParticles) continue;
        Color glow = r->material.emissionColor;
        // A material with next to no emission would leave a black streak, so its base colour is
        // used.
        if (glow.r + glow.g + glow.b < 0.05f) glow = r->material.color;
        glow.a = 0.85f;
        const Vector3 s = obj->transform()->lossyScale();
        // The largest axis sets the size, with a floor of 0.2: an object 0.1 across leaves a puff
        // of 0.32.
        const float size = std::max({s.x, s.y, s.z, 0.2f}) * 1.6f;
        // The puffs stand still; the streak comes from leaving one per update along the object's
        // path. At 60 updates a second about 11 of them overlap within 0.18 seconds.
        particles_.push_back({obj->transform()->position(), {0, 0, 0}, glow, {glow.r, glow.g, glow.b, 0}, size,
                              size * 0.3f, 0, 0.18f, 0});
    }
}

void ParticleRenderer::Gather() {
    // One pass over the live objects finds both the particle systems and the bullets.
    systems_.clear();
    trails_.clear();
    const LayerTable::Group& bullets = LayerTable::Get().GroupNamed("particles");
    const Scene* active = &Engine::Get().ActiveScene();
    // The live scenes, without a list made each frame.
    for (Scene* s : {&Engine::Get().ActiveScene(), &Engine::Get().PersistentScene()})
        for (const auto& obj : s->Objects()) {
            if (!obj->activeInHierarchy()) continue;
            if (ParticleSystem* ps = obj->GetComponent<ParticleSystem>()) systems_.push_back(ps);
            // Particle systems count in both scenes, but trails are left in the active one alone.
            if (s == active && bullets.Has(obj->layer, obj->tag)) trails_.push_back(obj.get());
        }
}

void ParticleRenderer::Update(float deltaTime) {
    std::erase_if(tracked_, [](const auto& kv) { return !kv.second.system; });
    Gather();
    for (ParticleSystem* ps : systems_) {
        if (!ps->enabled()) continue;
        // The play count and emission carry must outlast a frame, so they are kept per system in
        // the map, not in the list that Gather refills.
        auto [it, fresh] = tracked_.try_emplace(ps->Handle().get());
        Tracked& t = it->second;
        if (fresh) t.system = ps;
        // Only a change is noticed, so several plays between two updates give a single burst.
        if (ps->playCount() != t.playCount) {
            t.playCount = ps->playCount();
            Burst(*ps, ps->burstCount);
        }
        if (ps->loop && ps->isPlaying() && ps->rate > 0) {
            // Carries the fraction over, so slow rates still emit: a rate of 10 at 0.016 s adds
            // 0.16 each update, and the seventh reaches 1.12, emits one and keeps 0.12.
            t.emitCarry += ps->rate * deltaTime;
            const int n = static_cast<int>(t.emitCarry);
            t.emitCarry -= static_cast<float>(n);
            Burst(*ps, n);
        }
    }
    // With time stopped a burst can still be added, but nothing moves or ages, and no trail puffs
    // pile up in one spot.
    if (deltaTime <= 0) return;
    for (Particle& p : particles_) {
        p.age += deltaTime;
        p.velocity.y += p.gravity * deltaTime;
        // Drag, about 3 percent at 0.02 s. Without the floor at 0, a step longer than two thirds
        // of a second would turn the velocity around.
        p.velocity *= std::max(0.0f, 1.0f - 1.5f * deltaTime);
        p.position += p.velocity * deltaTime;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    // Comes after the ageing, so new puffs are first drawn at age 0.
    SpawnTrails();
}

void ParticleRenderer::Render(const SceneRenderer::View& view, RenderStats& stats) {
    if (particles_.empty() || view.viewport[2] <= 0) return;
    billboards_.clear();
    // llvmpipe shades and clips each billboard on the drawing thread: those out of view are left out.
    for (const Particle& p : particles_) {
        // The lower bound on lifetime avoids dividing by zero.
        const float t = std::clamp(p.age / std::max(p.lifetime, 1e-3f), 0.0f, 1.0f);
        const float size = p.startSize + (p.endSize - p.startSize) * t;
        // The triangle's corners lie at its size from the centre.
        if (!SceneRenderer::SphereVisible(view.planes, p.position, size)) continue;
        const Billboard b{p.position, size, p.startColor + (p.endColor - p.startColor) * t};
        // Three identical vertices, one per corner; the shader tells them apart by their number.
        billboards_.insert(billboards_.end(), {b, b, b});
    }
    if (billboards_.empty()) return;
    glViewport(view.viewport[0], view.viewport[1], view.viewport[2], view.viewport[3]);
    glEnable(GL_DEPTH_TEST);
    // Particles are hidden by solid things in front but write no depth, as they are drawn unsorted
    // and would otherwise cut holes in one another.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    shader_.Use();
    const Matrix4x4 vp = view.projection * view.view;
    glUniformMatrix4fv(shader_.Uniform("uViewProjection"), 1, GL_FALSE, &vp[0][0]);
    glUniform3f(shader_.Uniform("uRight"), view.right.x, view.right.y, view.right.z);
    glUniform3f(shader_.Uniform("uUp"), view.up.x, view.up.y, view.up.z);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(billboards_.size() * sizeof(Billboard)), billboards_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(billboards_.size()));
    ++stats.drawCalls;
    glBindVertexArray(0);
    // Depth writes must be back on before the next depth clear, which the mask would otherwise
    // block.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}
