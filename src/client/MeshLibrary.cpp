/*
 * Builds the primitive shapes as indexed triangles in plain memory, then uploads each to GL twice:
 * whole, and reduced to the faces that lean up. Names() fixes the order of both GPU lists, so one
 * index from IndexOf serves either. Upload must have run, with a GL context current, before Get or
 * Top, as both index their list without checking that it is filled. Build touches no GL state and
 * can be called by itself for other segment counts.
 */
#include "client/MeshLibrary.h"

#include <epoxy/gl.h>

#include <cmath>

namespace {

// Takes the corners in order around the rim and splits the quad along a-c. The normal is used as
// given, not worked out from the corner order, and the four vertices are never shared with a
// neighbour, which keeps edges hard.
void Quad(MeshData& m, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 n) {
    const auto base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({a, n, {0, 0}});
    m.vertices.push_back({b, n, {1, 0}});
    m.vertices.push_back({c, n, {1, 1}});
    m.vertices.push_back({d, n, {0, 1}});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void Triangle(MeshData& m, Vector3 a, Vector3 b, Vector3 c, Vector3 n) {
    const auto base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({a, n, {0, 0}});
    m.vertices.push_back({b, n, {1, 0}});
    m.vertices.push_back({c, n, {0.5f, 1}});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
}

// Each corner belongs to three faces with different normals, so the box has 24 vertices rather
// than 8.
MeshData Box() {
    MeshData m;
    const float h = 0.5f;
    Quad(m, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});
    Quad(m, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {0, 0, -1});
    Quad(m, {h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h}, {1, 0, 0});
    Quad(m, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-1, 0, 0});
    Quad(m, {-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h}, {0, 1, 0});
    Quad(m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
    return m;
}

// A disc around y at height y, fanned from its first rim vertex: no centre vertex to shade, and
// two triangles fewer.
void Cap(MeshData& m, float y, float r, float ny, int segments) {
    // Indices are offset by the vertices already present, so a cap can be appended to a mesh that
    // has its sides.
    const auto first = static_cast<uint32_t>(m.vertices.size());
    for (int i = 0; i < segments; ++i) {
        const float a = 2 * Mathf::PI * i / segments;
        m.vertices.push_back({{r * std::cos(a), y, r * std::sin(a)}, {0, ny, 0},
                              {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}});
    }
    // The fan gives segments - 2 triangles, 16 for 18 segments, and none for fewer than 3.
    for (uint32_t i = 1; i + 1 < static_cast<uint32_t>(segments); ++i)
        m.indices.insert(m.indices.end(), {first, first + i, first + i + 1});
}

MeshData Cylinder(int segments) {
    MeshData m;
    const float r = 0.5f;
    // One column more than there are segments: the last sits on the first but has u = 1, so a
    // texture runs on to its edge instead of back across the final strip.
    for (int i = 0; i <= segments; ++i) {
        // The seam's two columns differ only in u, so a mesh without texture can share them.
        const float a = 2 * Mathf::PI * (i % segments) / segments;
        const Vector3 n{std::cos(a), 0, std::sin(a)};
        const float u = static_cast<float>(i) / segments;
        m.vertices.push_back({{r * n.x, -1, r * n.z}, n, {u, 0}});
        m.vertices.push_back({{r * n.x, 1, r * n.z}, n, {u, 1}});
    }
    // Column i holds its bottom vertex at 2i and its top one at 2i + 1, so a + 2 and a + 3 are the
    // next column's pair.
    for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i) {
        const uint32_t a = 2 * i;
        m.indices.insert(m.indices.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
    }
    // The caps bring rim vertices of their own because their normals point along y, while the
    // side's point outward. With 18 segments that makes 38 + 18 + 18 = 74 vertices.
    Cap(m, 1, r, 1, segments);
    Cap(m, -1, r, -1, segments);
    return m;
}

// Rows of vertices from the bottom pole to the top one, half as many bands as segments: 18
// segments give 9 bands, so 10 rows of 19 vertices. Below 4 segments no row lies between the poles
// and the shape has no volume.
MeshData Sphere(int segments) {
    MeshData m;
    const int rings = segments / 2;
    for (int y = 0; y <= rings; ++y) {
        const float v = static_cast<float>(y) / rings, phi = v * Mathf::PI;
        for (int x = 0; x <= segments; ++x) {
            const float u = static_cast<float>(x) / segments, th = u * 2 * Mathf::PI;
            // The minus sign puts phi = 0 at the bottom, so v grows upward. The normal has unit
            // length, and half of it is the position.
            const Vector3 n{std::sin(phi) * std::cos(th), -std::cos(phi), std::sin(phi) * std::sin(th)};
            m.vertices.push_back({n * 0.5f, n, {u, v}});
        }
    }
    const uint32_t row = segments + 1;
    // At a pole a whole row falls on one point, so one triangle of each cell there has practically
    // no area; the loop keeps them for the sake of uniform indexing.
    for (uint32_t y = 0; y < static_cast<uint32_t>(rings); ++y)
        for (uint32_t x = 0; x < static_cast<uint32_t>(segments); ++x) {
            const uint32_t a = y * row + x;
            m.indices.insert(m.indices.end(), {a, a + row, a + 1, a + 1, a + row, a + row + 1});
        }
    return m;
}

MeshData Cone(int segments) {
    MeshData m;
    // For a side that goes in by r over a height of 1, the normal rises r for each unit outward:
    // (1, 0.5) is at right angles to the side's direction (-0.5, 1).
    const float r = 0.5f, slope = r / 1.0f;
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2 * Mathf::PI * i / segments, a1 = 2 * Mathf::PI * (i + 1) / segments;
        // Each side facet has one normal, taken at the angle midway between its edges, so the cone
        // is shaded in flat facets.
        const float am = (a0 + a1) * 0.5f;
        const Vector3 n = glm::normalize(Vector3(std::cos(am), slope, std::sin(am)));
        Triangle(m, {r * std::cos(a0), -0.5f, r * std::sin(a0)}, {r * std::cos(a1), -0.5f, r * std::sin(a1)},
                 {0, 0.5f, 0}, n);
    }
    Cap(m, -0.5f, r, -1, segments);
    return m;
}

// A grid of cells x cells squares centred on the origin; 10 cells give 121 vertices and 200
// triangles. At least one cell is needed, since u and v divide by the count.
MeshData Plane(float size, int cells) {
    MeshData m;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) {
            const float u = static_cast<float>(x) / cells, v = static_cast<float>(z) / cells;
            m.vertices.push_back({{(u - 0.5f) * size, 0, (v - 0.5f) * size}, {0, 1, 0}, {u, v}});
        }
    const uint32_t row = cells + 1;
    for (uint32_t z = 0; z < static_cast<uint32_t>(cells); ++z)
        for (uint32_t x = 0; x < static_cast<uint32_t>(cells); ++x) {
            const uint32_t a = z * row + x;
            m.indices.insert(m.indices.end(), {a, a + row, a + 1, a + 1, a + row, a + row + 1});
        }
    return m;
}

MeshData QuadMesh() {
    MeshData m;
    Quad(m, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1});
    return m;
}

MeshData Wedge() {
    MeshData m;
    const float h = 0.5f;
    // The ramp climbs one unit over one unit of z, so its normal leans equally up and toward -z.
    const Vector3 slope = glm::normalize(Vector3(0, 1, -1));
    Quad(m, {-h, -h, -h}, {h, -h, -h}, {h, h, h}, {-h, h, h}, slope);
    Quad(m, {h, -h, h}, {-h, -h, h}, {-h, h, h}, {h, h, h}, {0, 0, 1});
    Quad(m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
    Triangle(m, {h, -h, -h}, {h, -h, h}, {h, h, h}, {1, 0, 0});
    Triangle(m, {-h, -h, h}, {-h, -h, -h}, {-h, h, h}, {-1, 0, 0});
    return m;
}
}  // namespace

const std::vector<std::string>& MeshLibrary::Names() {
    static const std::vector<std::string> names = {"box", "cylinder", "sphere", "cone", "plane", "quad", "wedge"};
    return names;
}

// An unknown name gives 0, which is the box only while "box" stays first in Names(). Build falls
// back to the box as well, so the two agree.
int MeshLibrary::IndexOf(std::string_view name) {
    const auto& names = Names();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return 0;
}

// The segment count matters to the cylinder, sphere and cone alone; the other shapes ignore it.
MeshData MeshLibrary::Build(std::string_view name, int segments) {
    if (name == "cylinder") return Cylinder(segments);
    if (name == "sphere") return Sphere(segments);
    if (name == "cone") return Cone(segments);
    // Subdivided so that per-vertex fog stays smooth across a big ground.
    if (name == "plane") return Plane(10, 10);
    if (name == "quad") return QuadMesh();
    if (name == "wedge") return Wedge();
    return Box();
}

// The GL context must still be current here if Upload has run; otherwise both lists are empty and
// no GL call is made.
MeshLibrary::~MeshLibrary() {
    for (std::vector<Gpu>* list : {&meshes_, &tops_})
        for (Gpu& g : *list) {
            glDeleteVertexArrays(1, &g.vao);
            glDeleteBuffers(1, &g.vbo);
            glDeleteBuffers(1, &g.ibo);
        }
}

namespace {
MeshLibrary::Gpu UploadMesh(const MeshData& data) {
    MeshLibrary::Gpu g;
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, data.vertices.size() * sizeof(MeshVertex), data.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &g.ibo);
    // The vertex array records the index buffer binding, so this must happen while g.vao is bound.
    // The array is left bound on return, and the caller unbinds it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, data.indices.size() * sizeof(uint32_t), data.indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    g.indexCount = static_cast<int>(data.indices.size());
    g.vertexCount = static_cast<int>(data.vertices.size());
    return g;
}

// The triangles whose corners' normals lean up, with only the vertices they use: llvmpipe shades
// every vertex in a draw's index range.
MeshData TopOf(const MeshData& data) {
    MeshData top;
    // Maps an old vertex index to its new one; UINT32_MAX marks a vertex not copied yet, so
    // triangles that share a vertex still share it afterwards.
    std::vector<uint32_t> kept(data.vertices.size(), UINT32_MAX);
    for (size_t t = 0; t + 2 < data.indices.size(); t += 3) {
        const uint32_t* tri = &data.indices[t];
        const Vector3 n = data.vertices[tri[0]].normal + data.vertices[tri[1]].normal + data.vertices[tri[2]].normal;
        // Comparing with the sum's length makes this a test of tilt alone, with a small margin for
        // rounding. A box's sides have y = 0 and go, leaving 4 vertices and 6 indices; the quad,
        // facing -z, ends up with none.
        if (n.y <= 1e-3f * glm::length(n)) continue;
        for (int k = 0; k < 3; ++k) {
            if (kept[tri[k]] == UINT32_MAX) {
                kept[tri[k]] = static_cast<uint32_t>(top.vertices.size());
                top.vertices.push_back(data.vertices[tri[k]]);
            }
            top.indices.push_back(kept[tri[k]]);
        }
    }
    return top;
}
}  // namespace

void MeshLibrary::Upload() {
    // A second call does nothing, so the lists keep one entry per name.
    if (!meshes_.empty()) return;
    for (const std::string& name : Names()) {
        const MeshData data = Build(name);
        meshes_.push_back(UploadMesh(data));
        tops_.push_back(UploadMesh(TopOf(data)));
    }
    // Unbound so that a later index buffer binding can't change the last mesh's vertex array.
    glBindVertexArray(0);
}

const MeshLibrary::Gpu& MeshLibrary::Get(std::string_view name) const { return meshes_[IndexOf(name)]; }

const MeshLibrary::Gpu& MeshLibrary::Top(std::string_view name) const { return tops_[IndexOf(name)]; }
