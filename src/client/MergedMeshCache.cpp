#include "client/MergedMeshCache.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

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
// A box's face narrower than this many pixels at the largest size its level is drawn at (a light's
// rim, a stripe's edge) is left out, when the box keeps faces wider than that: llvmpipe sets up a
// sliver that covers a pixel centre or two at the cost of a whole triangle.
constexpr float kSliverPixels = 0.5f;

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
    // A box's unit axes and lengths in the group, and the width below which its faces are slivers (0: none are).
    std::array<Vector3, 3> axes{};
    Vector3 lengths{0};
    float sliver = 0;

    // Whether a face (its normal, unnormalised) of a box is one of its slivers.
    bool Sliver(Vector3 face) const {
        if (sliver <= 0) return false;
        int across = 0;
        for (int k = 1; k < 3; ++k)
            if (std::abs(glm::dot(face, axes[k])) > std::abs(glm::dot(face, axes[across]))) across = k;
        return std::min(lengths[(across + 1) % 3], lengths[(across + 2) % 3]) < sliver;
    }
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
// A part of a smaller group in the largest group's frame. A round part (a tyre) becomes a box
// along its axle with the disc's area across it, which looks the same at a few pixels and does not
// turn as the wheel spins.
MergedMeshCache::Part Moved(const MergedMeshCache::Part& p, const Matrix4x4& toMain) {
    const Matrix4x4 m = toMain * PartMatrix(p);
    MergedMeshCache::Part out = p;
    out.position = Vector3(m[3]);
    const Vector3 axes[3] = {Vector3(m[0]), Vector3(m[1]), Vector3(m[2])};
    if (MeshLibrary::Names()[p.mesh] != "cylinder") {
        out.scale = {glm::length(axes[0]), glm::length(axes[1]), glm::length(axes[2])};
        out.rotation = glm::quat_cast(glm::mat3(axes[0] / out.scale.x, axes[1] / out.scale.y, axes[2] / out.scale.z));
        return out;
    }
    const Vector3 axle = glm::normalize(axes[1]);
    Vector3 across = glm::cross(axle, Vector3(0, 1, 0));
    if (glm::dot(across, across) < 1e-4f) across = glm::cross(axle, Vector3(0, 0, 1));
    across = glm::normalize(across);
    // The unit cylinder is 2 high with a radius of 0.5; a square of side 0.886 d has the area of a disc of diameter d.
    const float side = 0.886f * std::max(glm::length(axes[0]), glm::length(axes[2]));
    out.mesh = MeshLibrary::IndexOf("box");
    out.rotation = glm::quat_cast(glm::mat3(glm::cross(axle, across), axle, across));
    out.scale = {side, 2 * glm::length(axes[1]), side};
    return out;
}

// The centre of a group's vertices and the radius around it that holds them.
void Bound(MergedMeshCache::Entry& entry) {
    std::vector<Placed> placed;
    Vector3 lo{1e30f}, hi{-1e30f};
    for (const MergedMeshCache::Part& p : entry.parts) {
        placed.push_back(Place(p, MeshLibrary::kSegments));
        for (const MeshVertex& v : placed.back().data.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
    }
    entry.centre = (lo + hi) * 0.5f;
    for (const Placed& p : placed)
        for (const MeshVertex& v : p.data.vertices) entry.radius = std::max(entry.radius, glm::length(v.position - entry.centre));
}

// Attributes 0..2 and 11..12 per vertex, 3..10 per instance (from the scene's shared buffer).
MeshLibrary::Gpu Upload(const std::vector<MergedVertex>& vertices, const std::vector<uint32_t>& indices) {
    MeshLibrary::Gpu g;
    if (indices.empty()) return g;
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

// The bytes of a vertex that keep it apart from another; the shader reads no texture coordinates
// here, and a flat face's corners need no normal but at the corner that gives the face its own.
std::string KeyOf(MergedVertex v, bool withNormal) {
    v.uv = Vector2(0);
    if (!withNormal) v.normal = Vector3(0);
    return {reinterpret_cast<const char*>(&v), sizeof v};
}

// Round faces with each used vertex once (a side's seam shares its columns): llvmpipe shades every
// vertex in a draw's index range, used or not.
MeshLibrary::Gpu UploadRound(const std::vector<MergedVertex>& vertices, std::vector<uint32_t> indices) {
    std::vector<MergedVertex> used;
    std::unordered_map<std::string, uint32_t> same;
    for (uint32_t& i : indices) {
        const auto [it, fresh] = same.try_emplace(KeyOf(vertices[i], true), static_cast<uint32_t>(used.size()));
        if (fresh) used.push_back(vertices[i]);
        i = it->second;
    }
    return Upload(used, indices);
}

// Flat faces take their normal from the last corner (OpenGL's provoking vertex), so every corner of
// a part is one vertex when each face can end at a corner no other face ends at with another
// normal: a box is 8 vertices instead of 24. Each triangle is turned (its winding kept) to end at a
// corner that already carries its normal, else at one whose normal is still free, else at a new one.
MeshLibrary::Gpu UploadFlat(const std::vector<MergedVertex>& vertices, const std::vector<uint32_t>& triangles) {
    std::vector<MergedVertex> used;
    std::vector<char> fixed;
    std::unordered_map<std::string, std::vector<uint32_t>> corners;
    std::vector<uint32_t> indices;
    const auto add = [&](const MergedVertex& v, bool fix) {
        used.push_back(v);
        fixed.push_back(fix ? 1 : 0);
        corners[KeyOf(v, false)].push_back(static_cast<uint32_t>(used.size() - 1));
        return static_cast<uint32_t>(used.size() - 1);
    };
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const uint32_t* tri = &triangles[t];
        const Vector3 n = vertices[tri[0]].normal;
        int turn = -1;
        uint32_t last = 0;
        for (int pass = 0; pass < 2 && turn < 0; ++pass)
            for (int r = 0; r < 3 && turn < 0; ++r) {
                const auto it = corners.find(KeyOf(vertices[tri[(r + 2) % 3]], false));
                if (it == corners.end()) continue;
                for (const uint32_t id : it->second)
                    if (pass == 0 ? fixed[id] && used[id].normal == n : !fixed[id]) {
                        turn = r;
                        last = id;
                        break;
                    }
            }
        if (turn < 0) {
            turn = 0;
            last = add(vertices[tri[2]], true);
        } else if (!fixed[last]) {
            fixed[last] = 1;
            used[last].normal = n;
        }
        for (int k = 0; k < 2; ++k) {
            const MergedVertex& v = vertices[tri[(turn + k) % 3]];
            const auto it = corners.find(KeyOf(v, false));
            indices.push_back(it != corners.end() ? it->second.front() : add(v, false));
        }
        indices.push_back(last);
    }
    return Upload(used, indices);
}
}  // namespace

MergedMeshCache::~MergedMeshCache() {
    while (!order_.empty()) Free(order_.back());
}

void MergedMeshCache::Remember(Entry* e) {
    std::copy_backward(recent_.begin(), recent_.end() - 1, recent_.end());
    recent_[0] = e;
}

void MergedMeshCache::Free(Entry* e) {
    // A far car made of this entry goes with it.
    std::vector<Entry*> users;
    for (Entry* f : order_)
        if (std::find(f->from.begin(), f->from.end(), e) != f->from.end()) users.push_back(f);
    for (Entry* f : users) Free(f);
    for (Variant& v : e->levels)
        for (MeshLibrary::Gpu* g : {&v.flat, &v.round}) {
            if (!g->vao) continue;
            glDeleteVertexArrays(1, &g->vao);
            glDeleteBuffers(1, &g->vbo);
            glDeleteBuffers(1, &g->ibo);
        }
    std::erase(order_, e);
    std::replace(recent_.begin(), recent_.end(), e, static_cast<Entry*>(nullptr));
    if (lastFar_ == e) lastFar_ = nullptr;
    if (!e->from.empty()) {
        // Its key goes with it.
        const auto it = far_.find(e->farKey);
        std::erase_if(it->second, [e](const auto& f) { return f.get() == e; });
        if (it->second.empty()) far_.erase(it);
        return;
    }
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
    // Freeing an entry frees the far cars made of it, which may be further on in the list.
    for (Entry* e : stale)
        if (std::find(order_.begin(), order_.end(), e) != order_.end()) Free(e);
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
    // A pack is a few templates over and over: the groups found last are compared first, which is
    // cheaper than hashing the whole key.
    for (size_t i = 0; i < recent_.size(); ++i) {
        Entry* e = recent_[i];
        if (!e || e->parts.size() != parts_.size() || std::memcmp(e->parts.data(), parts_.data(), key.size()) != 0) continue;
        std::rotate(recent_.begin(), recent_.begin() + static_cast<std::ptrdiff_t>(i), recent_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        e->lastUsed = frame_;
        return e;
    }
    if (auto it = entries_.find(key); it != entries_.end()) {
        it->second->lastUsed = frame_;
        Remember(it->second.get());
        return it->second.get();
    }
    if (!MakeRoom()) return nullptr;
    auto entry = std::make_unique<Entry>();
    entry->parts = parts_;
    entry->lastUsed = frame_;
    for (const Part& p : parts_)
        if (p.castShadows) entry->shadowParts.push_back(PartMatrix(p));
    Bound(*entry);
    Entry* raw = entry.get();
    entries_.emplace(std::string(key), std::move(entry));
    order_.push_back(raw);
    Remember(raw);
    return raw;
}

bool MergedMeshCache::MakeRoom() {
    if (builds_ >= kBuildsPerFrame) return false;
    if (order_.size() >= kMaxEntries) {
        Entry* oldest = *std::min_element(order_.begin(), order_.end(),
                                          [](const Entry* a, const Entry* b) { return a->lastUsed < b->lastUsed; });
        if (oldest->lastUsed == frame_) return false;
        Free(oldest);
    }
    ++builds_;
    return true;
}

MergedMeshCache::Entry* MergedMeshCache::Far(Entry& main, const std::vector<Folded>& groups) {
    const auto append = [this](const auto& value) { farKey_.append(reinterpret_cast<const char*>(&value), sizeof value); };
    farKey_.clear();
    append(&main);
    for (const Folded& g : groups) append(g.entry);
    // A lean or a bounce moves a wheel by a few centimetres against the body: a mesh serves every car
    // whose groups sit within a tenth of a unit of where its own did.
    const auto fits = [&groups](const Entry& e) {
        for (size_t i = 0; i < groups.size(); ++i)
            if (glm::length(Vector3(groups[i].toMain[3]) - e.farAt[i]) > 0.1f) return false;
        return true;
    };
    // A pack is mostly one car after another of the same few templates.
    if (lastFar_ && lastFar_->farKey == farKey_ && fits(*lastFar_)) {
        lastFar_->lastUsed = frame_;
        return lastFar_;
    }
    if (auto it = far_.find(farKey_); it != far_.end())
        for (const auto& e : it->second)
            if (fits(*e)) {
                e->lastUsed = frame_;
                lastFar_ = e.get();
                return lastFar_;
            }
    // The groups' own entries are in use this frame, so making room never frees them.
    if (!MakeRoom()) return nullptr;
    auto entry = std::make_unique<Entry>();
    entry->parts = main.parts;
    entry->lastUsed = frame_;
    entry->from.push_back(&main);
    for (const Folded& g : groups) {
        entry->from.push_back(g.entry);
        // A wheel's tyre: its hub and spoke are a pixel or less by then, and the picture without them
        // is as close to the wheels' own as with them.
        const Part* largest = nullptr;
        float radius = 0;
        for (const Part& p : g.entry->parts)
            if (const float r = Place(p, kLevelSegments[kLevels - 1]).radius; r > radius) {
                largest = &p;
                radius = r;
            }
        if (largest) entry->parts.push_back(Moved(*largest, g.toMain));
    }
    Bound(*entry);
    entry->farKey = farKey_;
    for (const Folded& g : groups) entry->farAt.push_back(Vector3(g.toMain[3]));
    Entry* raw = entry.get();
    far_[farKey_].push_back(std::move(entry));
    order_.push_back(raw);
    lastFar_ = raw;
    return raw;
}

int MergedMeshCache::LevelFor(float pixels) {
    for (int i = 0; i < kLevels; ++i)
        if (pixels >= kLevelMinPixels[i]) return i;
    return kLevels - 1;
}

const MergedMeshCache::Variant& MergedMeshCache::Level(Entry& entry, int variant) {
    Variant& out = entry.levels[variant];
    if (out.built) return out;
    out.built = true;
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
        if (name == "box" && level > 0) {
            const Matrix4x4 m = PartMatrix(p);
            for (int k = 0; k < 3; ++k) {
                part.lengths[k] = glm::length(Vector3(m[k]));
                part.axes[k] = Vector3(m[k]) / std::max(part.lengths[k], 1e-12f);
            }
            // In group units; a plate or rod keeps its broad faces, a small cube all of them.
            const float width = kSliverPixels * entry.radius / kLevelMinPixels[level - 1];
            const float middle = part.lengths.x + part.lengths.y + part.lengths.z -
                                 std::max({part.lengths.x, part.lengths.y, part.lengths.z}) -
                                 std::min({part.lengths.x, part.lengths.y, part.lengths.z});
            if (middle >= width) part.sliver = width;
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
            if (glm::dot(face, face) < 1e-14f || p.Sliver(face)) continue;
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
    // A group with round faces (a wheel) stays one draw: llvmpipe's cost of a second pass over its
    // instances is more than the flat corners would save.
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const Vector3 n = vertices[indices[t]].normal;
        if (vertices[indices[t + 1]].normal != n || vertices[indices[t + 2]].normal != n) {
            out.round = UploadRound(vertices, std::move(indices));
            return out;
        }
    }
    out.flat = UploadFlat(vertices, indices);
    return out;
}
