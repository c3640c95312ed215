#include "client/MergedMeshCache.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "client/ProceduralTextures.h"
#include "platform/GameObject.h"
#include "platform/MeshRenderer.h"

namespace {
// Segments of the round parts, and the share of the whole mesh's radius below which a part is
// left out, per level. At the last two, a part left out is at most a pixel or so across (a wheel's
// spoke below 4 px, its hub below 2 px): llvmpipe pays for each tiny triangle about as much as for
// a large one.
constexpr int kLevelSegments[MergedMeshCache::kLevels] = {MeshLibrary::kSegments, 12, 6, 6, 6};
constexpr float kLevelDropShare[MergedMeshCache::kLevels] = {0, 0, 0.1f, 0.5f, 0.6f};

struct MergedVertex {
    Vector3 position;
    Vector3 normal;
    Vector2 uv;
    Color color;
    Vector4 material;  // emission rgb, smoothness
};

Matrix4x4 PartMatrix(const MergedMeshCache::Part& p) {
    return glm::translate(Matrix4x4(1.0f), p.position) * glm::mat4_cast(p.rotation) *
           glm::scale(Matrix4x4(1.0f), p.scale);
}

// A closed box or cylinder part, which hides whatever lies wholly inside it.
struct Container {
    Matrix4x4 inverse;
    bool cylinder;
    float radius2;  // the round side's inner radius squared, in the part's own units

    bool Holds(Vector3 p) const {
        constexpr float margin = 1e-3f;
        const Vector3 q{inverse * Vector4(p, 1)};
        if (cylinder) return std::abs(q.y) < 1 - margin && q.x * q.x + q.z * q.z < radius2;
        return std::abs(q.x) < 0.5f - margin && std::abs(q.y) < 0.5f - margin && std::abs(q.z) < 0.5f - margin;
    }
};

struct Placed {
    MeshData data;
    Color color, emission;
    float smoothness;
    bool closed;
    Vector3 centre{0};
    float radius = 0;
};

// A part's primitive moved into the group's space, normals as the scene shader would turn them.
Placed Place(const MergedMeshCache::Part& p, int segments) {
    const std::string& name = MeshLibrary::Names()[p.mesh];
    Placed out{MeshLibrary::Build(name, segments), p.color, p.emission, p.smoothness, MeshLibrary::IsClosed(name)};
    const Matrix4x4 m = PartMatrix(p);
    const glm::mat3 turn{m};
    const Vector3 scale2{std::max(glm::dot(turn[0], turn[0]), 1e-12f), std::max(glm::dot(turn[1], turn[1]), 1e-12f),
                         std::max(glm::dot(turn[2], turn[2]), 1e-12f)};
    Vector3 lo{1e30f}, hi{-1e30f};
    for (MeshVertex& v : out.data.vertices) {
        v.position = Vector3(m * Vector4(v.position, 1));
        v.normal = turn * (v.normal / scale2);
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    out.centre = (lo + hi) * 0.5f;
    for (const MeshVertex& v : out.data.vertices) out.radius = std::max(out.radius, glm::length(v.position - out.centre));
    return out;
}
}  // namespace

MergedMeshCache::~MergedMeshCache() {
    while (!order_.empty()) Free(order_.back());
}

void MergedMeshCache::Free(Entry* e) {
    for (MeshLibrary::Gpu& g : e->levels) {
        if (!g.vao) continue;
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
    }
    std::erase(order_, e);
    std::erase_if(entries_, [e](const auto& kv) { return kv.second.get() == e; });
}

const MeshRenderer* MergedMeshCache::Mergeable(const GameObject& obj) {
    // The first component is always the Transform.
    if (obj.Components().size() != 2 || !obj.transform()->children().empty()) return nullptr;
    const MeshRenderer* r = ComponentQuery::As<MeshRenderer>(obj.Components()[1].get());
    if (!r || !r->enabled()) return nullptr;
    const Material& m = r->material;
    if (m.unlit || m.color.a < 0.999f) return nullptr;
    if (!m.mainTexture.empty() && ProceduralTextures::IndexOf(m.mainTexture) != 0) return nullptr;
    return r;
}

void MergedMeshCache::BeginFrame() {
    ++frame_;
    builds_ = 0;
    if (frame_ % 64 != 0) return;
    std::vector<Entry*> stale;
    for (Entry* e : order_)
        if (e->lastUsed + kKeepFrames < frame_) stale.push_back(e);
    for (Entry* e : stale) Free(e);
}

void MergedMeshCache::ClearBatches() {
    for (Entry* e : order_)
        for (auto& b : e->batches) b.clear();
}

void MergedMeshCache::Begin() { parts_.clear(); }

void MergedMeshCache::Add(const GameObject& leaf, const MeshRenderer& renderer) {
    const Transform& t = *leaf.transform();
    const Material& m = renderer.material;
    parts_.push_back({MeshLibrary::IndexOf(renderer.mesh), renderer.castShadows ? 1 : 0, t.localPosition,
                      t.localRotation, t.localScale, m.color, m.emissionColor, std::clamp(m.smoothness, 0.0f, 1.0f)});
}

MergedMeshCache::Entry* MergedMeshCache::Finish() {
    const std::string_view key{reinterpret_cast<const char*>(parts_.data()), parts_.size() * sizeof(Part)};
    if (auto it = entries_.find(key); it != entries_.end()) {
        it->second->lastUsed = frame_;
        return it->second.get();
    }
    if (builds_ >= kBuildsPerFrame) return nullptr;
    if (order_.size() >= kMaxEntries) {
        Entry* oldest = *std::min_element(order_.begin(), order_.end(),
                                          [](const Entry* a, const Entry* b) { return a->lastUsed < b->lastUsed; });
        if (oldest->lastUsed == frame_) return nullptr;
        Free(oldest);
    }
    ++builds_;
    auto entry = std::make_unique<Entry>();
    entry->parts = parts_;
    entry->lastUsed = frame_;
    Vector3 lo{1e30f}, hi{-1e30f};
    std::vector<Placed> placed;
    for (const Part& p : parts_) {
        if (p.castShadows) entry->shadowParts.push_back(PartMatrix(p));
        placed.push_back(Place(p, MeshLibrary::kSegments));
        for (const MeshVertex& v : placed.back().data.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
    }
    entry->centre = (lo + hi) * 0.5f;
    for (const Placed& p : placed)
        for (const MeshVertex& v : p.data.vertices)
            entry->radius = std::max(entry->radius, glm::length(v.position - entry->centre));
    Entry* raw = entry.get();
    entries_.emplace(std::string(key), std::move(entry));
    order_.push_back(raw);
    return raw;
}

int MergedMeshCache::LevelFor(float pixels) {
    for (int i = 0; i < kLevels; ++i)
        if (pixels >= kLevelMinPixels[i]) return i;
    return kLevels - 1;
}

const MeshLibrary::Gpu& MergedMeshCache::Level(Entry& entry, int variant) {
    MeshLibrary::Gpu& g = entry.levels[variant];
    if (g.vao) return g;
    const int level = variant % kLevels;
    const bool fromAbove = variant >= kLevels;
    const int segments = kLevelSegments[level];
    std::vector<Placed> all;
    float largest = 0;
    for (const Part& p : entry.parts) {
        all.push_back(Place(p, segments));
        largest = std::max(largest, all.back().radius);
    }
    std::vector<Placed> placed;
    std::vector<Container> containers;
    for (size_t i = 0; i < entry.parts.size(); ++i) {
        const Part& p = entry.parts[i];
        Placed& part = all[i];
        // The largest part always stays, so that no group vanishes.
        if (part.radius < kLevelDropShare[level] * entry.radius && part.radius < largest) continue;
        const std::string& name = MeshLibrary::Names()[p.mesh];
        if (name == "box" || name == "cylinder") {
            const float r = 0.5f * std::cos(Mathf::PI / segments) - 1e-3f;
            containers.push_back({glm::inverse(PartMatrix(p)), name == "cylinder", r * r});
        }
        placed.push_back(std::move(part));
    }
    std::vector<MergedVertex> vertices;
    std::vector<uint32_t> indices;
    for (const Placed& p : placed) {
        const auto base = static_cast<uint32_t>(vertices.size());
        for (const MeshVertex& v : p.data.vertices)
            vertices.push_back({v.position, v.normal, v.uv, p.color, {p.emission.r, p.emission.g, p.emission.b, p.smoothness}});
        const auto& src = p.data.vertices;
        for (size_t t = 0; t + 2 < p.data.indices.size(); t += 3) {
            uint32_t a = p.data.indices[t], b = p.data.indices[t + 1], c = p.data.indices[t + 2];
            const Vector3 face = glm::cross(src[b].position - src[a].position, src[c].position - src[a].position);
            if (glm::dot(face, face) < 1e-14f) continue;
            // A part's own points lie on its surface, never well inside it, so it does not hide itself.
            const bool hidden = std::any_of(containers.begin(), containers.end(), [&](const Container& k) {
                return k.Holds(src[a].position) && k.Holds(src[b].position) && k.Holds(src[c].position);
            });
            if (hidden) continue;
            const bool outwards = glm::dot(face, src[a].normal + src[b].normal + src[c].normal) >= 0;
            if (!outwards) std::swap(b, c);
            // Seen from above, a face that does not point up is edge-on or turned away.
            const float up = outwards ? face.y : -face.y;
            if (!fromAbove || up > 1e-3f * glm::length(face)) indices.insert(indices.end(), {base + a, base + b, base + c});
            // An open sheet shows from both sides.
            if (!p.closed && (!fromAbove || -up > 1e-3f * glm::length(face)))
                indices.insert(indices.end(), {base + a, base + c, base + b});
        }
    }
    // llvmpipe shades every vertex in a draw's index range, used or not: keep only those the
    // triangles use (a buried face's corners, a face not seen from above).
    std::vector<uint32_t> kept(vertices.size(), UINT32_MAX);
    std::vector<MergedVertex> used;
    for (uint32_t& i : indices) {
        if (kept[i] == UINT32_MAX) {
            kept[i] = static_cast<uint32_t>(used.size());
            used.push_back(vertices[i]);
        }
        i = kept[i];
    }
    vertices = std::move(used);
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MergedVertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &g.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MergedVertex));
    const auto attribute = [&](GLuint index, GLint size, size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
    };
    attribute(0, 3, offsetof(MergedVertex, position));
    attribute(1, 3, offsetof(MergedVertex, normal));
    attribute(2, 2, offsetof(MergedVertex, uv));
    attribute(11, 4, offsetof(MergedVertex, color));
    attribute(12, 4, offsetof(MergedVertex, material));
    for (GLuint a = 3; a <= 10; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    g.indexCount = static_cast<int>(indices.size());
    g.vertexCount = static_cast<int>(vertices.size());
    return g;
}
