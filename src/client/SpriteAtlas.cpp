/*
 * Draws the symbols as formulas and packs them into one texture. A shape function takes a point
 * and returns its signed distance to the outline plus a grey shade; Rasterize runs it at each
 * pixel centre and turns the distance into alpha. Upload does this for every entry of kEntries and
 * lays the cells out in a grid, which UVRect then maps back to texture coordinates. The position
 * in kEntries is the index shared by all these steps. Names, IndexOf and Rasterize work without
 * GL, while UVRect gives an empty rectangle until Upload has run.
 */
#include "client/SpriteAtlas.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

namespace {
using V = glm::vec2;

// Signed distances in the symbol's square [-1, 1]^2, negative inside.
float Circle(V p, V c, float r) { return glm::length(p - c) - r; }
// The half size includes the rounding: the box is shrunk by round and the distance then grown by
// it. With half 0.5 and round 0.1, the point 0.5 to the right of the centre gives 0.1 - 0.1 = 0,
// still on the outline.
float Box(V p, V c, V half, float round = 0) {
    const V d = glm::abs(p - c) - half + V(round);
    return glm::length(glm::max(d, V(0))) + std::min(std::max(d.x, d.y), 0.0f) - round;
}
// A line with round ends: h is the nearest spot along a to b, clamped to the ends. The two ends
// must differ, or the division is by zero.
float Segment(V p, V a, V b, float r) {
    const V pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}
// Distance to a closed polygon, whose points may run in either direction. The list must not be
// empty, and neighbouring points must differ because each edge's squared length is a divisor.
// Distances stay squared until the single root at the end.
float Poly(V p, std::initializer_list<V> list) {
    const std::vector<V> v(list);
    float d = glm::dot(p - v[0], p - v[0]), s = 1;
    // j trails i and starts at the last point, so the first edge closes the outline.
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const V e = v[j] - v[i], w = p - v[i];
        const V b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        // Tests whether a horizontal ray from p crosses this edge; each crossing flips the sign,
        // so an odd number means inside. An edge owns its lower end but not its upper one, so a
        // corner level with p is not counted twice.
        const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}
float Union(float a, float b) { return std::min(a, b); }
// Inside means inside a and outside b.
float Cut(float a, float b) { return std::max(a, -b); }
// Turns the point anticlockwise about the origin, so a shape measured at the turned point appears
// turned the other way.
V Rotate(V p, float degrees) {
    const float a = degrees * Mathf::Deg2Rad, c = std::cos(a), s = std::sin(a);
    return {c * p.x - s * p.y, s * p.x + c * p.y};
}

// The outline distance and the shade (1 white .. 0 black) of the detail at a point.
struct Sample {
    float d;
    float shade = 1;
};
// One pixel in shape units: the cell is 2 units wide, so 2 / 128 = 0.015625.
constexpr float kEdge = 2.0f / SpriteAtlas::kCell;
// Blends to the detail's shade inside the detail's own shape, anti-aliased.
float Detail(float base, float shade, float d) {
    // The blend runs over one pixel: half a pixel inside gives 1, on the outline 0.5, half a pixel
    // outside 0.
    const float t = std::clamp(0.5f - d / kEdge, 0.0f, 1.0f);
    return base + (shade - base) * t;
}

Sample Coin(V p) {
    // Taking the absolute distance and subtracting 0.06 turns the circle into a ring 0.12 wide,
    // centred on radius 0.68. Other shapes below use the same trick.
    float s = Detail(1, 0.78f, std::abs(Circle(p, {0, 0}, 0.68f)) - 0.06f);
    s = Detail(s, 0.9f, Box(p, {0, 0}, {0.12f, 0.38f}, 0.08f));
    return {Circle(p, {0, 0}, 0.92f), s};
}
Sample Key(V p) {
    // Turning the point by -40 degrees tilts the key 40 degrees anticlockwise, so its parts can be
    // laid out along the x axis.
    const V q = Rotate(p, -40);
    float d = Cut(Circle(q, {-0.5f, 0}, 0.36f), Circle(q, {-0.5f, 0}, 0.15f));
    d = Union(d, Box(q, {0.3f, 0}, {0.52f, 0.1f}));
    d = Union(d, Box(q, {0.58f, -0.2f}, {0.06f, 0.14f}));
    d = Union(d, Box(q, {0.78f, -0.22f}, {0.06f, 0.16f}));
    return {d};
}
Sample Star(V p) {
    std::vector<V> pts;
    for (int i = 0; i < 10; ++i) {
        // Starts at the top and steps 36 degrees, alternating between tip and notch radius.
        const float a = (90 + i * 36) * Mathf::Deg2Rad, r = i % 2 ? 0.42f : 0.95f;
        pts.push_back({r * std::cos(a), r * std::sin(a) - 0.05f});
    }
    // Poly takes an initializer list, so the points are spelled out. Subtracting 0.03 grows the
    // outline and rounds its tips.
    const float d = Poly(p, {pts[0], pts[1], pts[2], pts[3], pts[4], pts[5], pts[6], pts[7], pts[8], pts[9]}) - 0.03f;
    return {d, Detail(1, 0.85f, Circle(p, {-0.2f, 0.2f}, 0.12f))};
}
// A four-pointed glint, thin between its points so it reads as a twinkle, not a badge.
Sample Sparkle(V p) {
    std::vector<V> pts;
    for (int i = 0; i < 8; ++i) {
        const float a = (90 + i * 45) * Mathf::Deg2Rad, r = i % 2 ? 0.2f : 0.96f;
        pts.push_back({r * std::cos(a), r * std::sin(a)});
    }
    const float d = Poly(p, {pts[0], pts[1], pts[2], pts[3], pts[4], pts[5], pts[6], pts[7]});
    // The small disc thickens the waist, whose inner points lie at radius 0.2.
    return {Union(d, Circle(p, {0, 0}, 0.24f))};
}
Sample Heart(V p) {
    float d = Union(Circle(p, {-0.42f, 0.32f}, 0.45f), Circle(p, {0.42f, 0.32f}, 0.45f));
    // The polygon fills the gap below the two lobes and draws them down to the point.
    d = Union(d, Poly(p, {{-0.83f, 0.18f}, {0, -0.88f}, {0.83f, 0.18f}, {0, 0.3f}}));
    return {d, Detail(1, 0.8f, Circle(p, {-0.45f, 0.42f}, 0.14f))};
}
Sample Shield(V p) {
    // Dividing the point by k shrinks the shape to k of its size; multiplying the result by k
    // brings the distance back to cell units, which the one-pixel edge blend expects.
    auto shape = [](V q, float k) {
        return Poly(q / k, {{-0.75f, 0.8f}, {0.75f, 0.8f}, {0.75f, 0.1f}, {0, -0.92f}, {-0.75f, 0.1f}}) * k;
    };
    const float d = shape(p, 1) - 0.04f;
    // Order matters, as each Detail paints over the last: the grey inner shield first, then the
    // two white bars of the cross.
    float s = Detail(1, 0.78f, shape(p, 0.72f));
    s = Detail(s, 1, Box(p, {0, 0.05f}, {0.06f, 0.45f}));
    s = Detail(s, 1, Box(p, {0, 0.25f}, {0.35f, 0.06f}));
    return {d, s};
}
Sample Fire(V p) {
    auto flame = [](V q) {
        return Union(Circle(q, {0, -0.4f}, 0.52f), Poly(q, {{-0.52f, -0.35f}, {0.52f, -0.35f}, {0.42f, 0.3f}, {0.1f, 0.95f},
                                                          {-0.02f, 0.42f}, {-0.32f, 0.66f}, {-0.5f, 0.05f}}));
    };
    const float d = flame(p);
    // The same flame at half size, moved down. Its lowest point is -0.45 - 0.92 * 0.5 = -0.91,
    // just above the outer flame's -0.92.
    const float inner = flame((p - V(0, -0.45f)) / 0.5f) * 0.5f;
    return {d, Detail(1, 0.72f, inner)};
}
Sample Lock(V p) {
    float d = Box(p, {0, -0.32f}, {0.68f, 0.52f}, 0.1f);
    const float ring = std::abs(Circle(p, {0, 0.25f}, 0.42f)) - 0.12f;
    // The max keeps the part of the ring above y = 0.25; the two boxes below extend it into the
    // body as legs.
    d = Union(d, std::max(ring, 0.25f - p.y));
    d = Union(d, Box(p, {-0.42f, 0.2f}, {0.12f, 0.12f}));
    d = Union(d, Box(p, {0.42f, 0.2f}, {0.12f, 0.12f}));
    float s = Detail(1, 0.55f, Circle(p, {0, -0.22f}, 0.14f));
    s = Detail(s, 0.55f, Box(p, {0, -0.45f}, {0.06f, 0.18f}));
    return {d, s};
}
Sample Car(V p) {
    float d = Box(p, {0, -0.12f}, {0.92f, 0.26f}, 0.14f);
    d = Union(d, Poly(p, {{-0.55f, 0.1f}, {0.5f, 0.1f}, {0.25f, 0.56f}, {-0.3f, 0.56f}}) - 0.04f);
    float s = Detail(1, 0.62f, Poly(p, {{-0.42f, 0.16f}, {-0.04f, 0.16f}, {-0.04f, 0.48f}, {-0.25f, 0.48f}}));
    s = Detail(s, 0.62f, Poly(p, {{0.04f, 0.16f}, {0.4f, 0.16f}, {0.2f, 0.48f}, {0.04f, 0.48f}}));
    const float wheels = Union(Circle(p, {-0.5f, -0.4f}, 0.25f), Circle(p, {0.5f, -0.4f}, 0.25f));
    // The wheels hang below the body, so they are shaded here and also joined to the outline at
    // the end. The hubs follow so that the tyres do not cover them.
    s = Detail(s, 0.3f, wheels);
    s = Detail(s, 0.8f, Union(Circle(p, {-0.5f, -0.4f}, 0.1f), Circle(p, {0.5f, -0.4f}, 0.1f)));
    return {Union(d, wheels), s};
}
Sample Hand(V p) {
    float d = Segment(p, {-0.05f, 0.05f}, {-0.05f, 0.8f}, 0.15f);
    d = Union(d, Box(p, {0.12f, -0.38f}, {0.42f, 0.44f}, 0.2f));
    d = Union(d, Segment(p, {-0.3f, -0.25f}, {-0.62f, 0.08f}, 0.13f));
    for (float x : {0.22f, 0.42f}) d = Union(d, Segment(p, {x, -0.1f}, {x, 0.16f}, 0.13f));
    float s = Detail(1, 0.8f, Box(p, {0.12f, -0.72f}, {0.38f, 0.06f}));
    return {d, s};
}
Sample Gift(V p) {
    float d = Box(p, {0, -0.3f}, {0.72f, 0.55f}, 0.04f);
    d = Union(d, Box(p, {0, 0.35f}, {0.85f, 0.16f}, 0.04f));
    // Two rings side by side, kept in a variable because they both extend the outline and get
    // their own shade.
    const float bow = Union(std::abs(Circle(p, {-0.26f, 0.7f}, 0.2f)) - 0.08f, std::abs(Circle(p, {0.26f, 0.7f}, 0.2f)) - 0.08f);
    d = Union(d, bow);
    float s = Detail(1, 0.7f, Box(p, {0, -0.05f}, {0.12f, 0.85f}));
    s = Detail(s, 0.7f, bow);
    s = Detail(s, 0.85f, Box(p, {0, 0.19f}, {0.72f, 0.03f}));
    return {d, s};
}
Sample Gear(V p) {
    float d = Circle(p, {0, 0}, 0.6f);
    // One tooth at the top, repeated by turning the point in 45-degree steps. Teeth start at 0.5,
    // inside the disc of radius 0.6, so no gap opens.
    for (int i = 0; i < 8; ++i) d = Union(d, Box(Rotate(p, i * 45.0f), {0, 0.7f}, {0.14f, 0.2f}, 0.04f));
    // Cut after the teeth are joined, so the hole goes through the finished shape.
    d = Cut(d, Circle(p, {0, 0}, 0.24f));
    return {d, Detail(1, 0.8f, std::abs(Circle(p, {0, 0}, 0.42f)) - 0.04f)};
}
Sample Pause(V p) { return {Union(Box(p, {-0.32f, 0}, {0.17f, 0.72f}, 0.06f), Box(p, {0.32f, 0}, {0.17f, 0.72f}, 0.06f))}; }
Sample Play(V p) { return {Poly(p, {{-0.5f, 0.78f}, {-0.5f, -0.78f}, {0.82f, 0}}) - 0.06f}; }
Sample Sound(V p) {
    float d = Box(p, {-0.6f, 0}, {0.18f, 0.24f}, 0.04f);
    d = Union(d, Poly(p, {{-0.45f, 0.24f}, {0.0f, 0.62f}, {0.0f, -0.62f}, {-0.45f, -0.24f}}));
    // A wedge opening to the right: at x = 0.5 it reaches y = 0.45 either way. The max with it
    // trims the rings below to arcs.
    const float cone = std::max(std::abs(p.y) - 0.9f * (p.x - 0.0f), -p.x);
    for (float r : {0.35f, 0.68f}) d = Union(d, std::max(std::abs(Circle(p, {-0.05f, 0}, r)) - 0.07f, cone));
    return {d};
}
Sample Music(V p) {
    float d = Union(Circle(p, {-0.48f, -0.58f}, 0.23f), Circle(p, {0.46f, -0.42f}, 0.23f));
    d = Union(d, Box(p, {-0.3f, 0.02f}, {0.06f, 0.6f}));
    d = Union(d, Box(p, {0.64f, 0.17f}, {0.06f, 0.6f}));
    d = Union(d, Poly(p, {{-0.36f, 0.62f}, {0.7f, 0.78f}, {0.7f, 0.55f}, {-0.36f, 0.4f}}));
    return {d};
}
Sample Trophy(V p) {
    float d = Union(Box(p, {0, 0.62f}, {0.6f, 0.2f}), std::max(Circle(p, {0, 0.42f}, 0.6f), p.y - 0.62f));
    d = Union(d, std::max(std::abs(Circle(p, {-0.6f, 0.42f}, 0.26f)) - 0.07f, p.x + 0.55f));
    d = Union(d, std::max(std::abs(Circle(p, {0.6f, 0.42f}, 0.26f)) - 0.07f, 0.55f - p.x));
    d = Union(d, Box(p, {0, -0.35f}, {0.1f, 0.25f}));
    d = Union(d, Box(p, {0, -0.72f}, {0.45f, 0.14f}, 0.04f));
    // Reuses the star's distance at 0.3 scale, multiplied back to cell units; the star's own shade
    // is ignored.
    return {d, Detail(1, 0.8f, Star(Vector2(p - V(0, 0.35f)) / 0.3f).d * 0.3f)};
}
Sample ArrowRight(V p) {
    return {Union(Box(p, {-0.22f, 0}, {0.5f, 0.16f}, 0.04f), Poly(p, {{0.1f, 0.62f}, {0.85f, 0}, {0.1f, -0.62f}}) - 0.04f)};
}
// Mirrors the right arrow by flipping x.
Sample ArrowLeft(V p) { return ArrowRight({-p.x, p.y}); }
Sample Close(V p) {
    return {Union(Segment(p, {-0.6f, -0.6f}, {0.6f, 0.6f}, 0.16f), Segment(p, {-0.6f, 0.6f}, {0.6f, -0.6f}, 0.16f))};
}

using Shape = Sample (*)(V);
struct Entry {
    const char* name;
    Shape shape;
};
// The order sets both the index and the place in the texture. A new symbol needs just a row here,
// since the count, the names and the texture height follow from the table.
const Entry kEntries[] = {{"coin", Coin},     {"key", Key},         {"star", Star},      {"heart", Heart},
                          {"shield", Shield}, {"fire", Fire},       {"lock", Lock},      {"car", Car},
                          {"hand", Hand},     {"gift", Gift},       {"gear", Gear},      {"pause", Pause},
                          {"play", Play},     {"sound", Sound},     {"music", Music},    {"trophy", Trophy},
                          {"arrow_left", ArrowLeft}, {"arrow_right", ArrowRight}, {"close", Close},
                          {"sparkle", Sparkle}};
constexpr int kCount = sizeof(kEntries) / sizeof(kEntries[0]);
}  // namespace

const std::vector<std::string>& SpriteAtlas::Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const Entry& e : kEntries) n.emplace_back(e.name);
        return n;
    }();
    return names;
}

int SpriteAtlas::IndexOf(std::string_view name) {
    for (int i = 0; i < kCount; ++i)
        if (name == kEntries[i].name) return i;
    return -1;
}

// An index outside the table gives a fully transparent cell.
std::vector<uint8_t> SpriteAtlas::Rasterize(int index) {
    std::vector<uint8_t> px(kCell * kCell * 4, 0);
    if (index < 0 || index >= kCount) return px;
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) {
            // Samples pixel centres: columns 0 and 127 land at about -0.992 and 0.992. Row 0 has
            // the lowest y, in line with GL taking the first row as the bottom.
            const V p{(x + 0.5f) / kCell * 2 - 1, (y + 0.5f) / kCell * 2 - 1};
            const Sample s = kEntries[index].shape(p);
            const float alpha = std::clamp(0.5f - s.d / kEdge, 0.0f, 1.0f);
            uint8_t* out = &px[(y * kCell + x) * 4];
            const auto shade = static_cast<uint8_t>(std::clamp(s.shade, 0.0f, 1.0f) * 255 + 0.5f);
            // The shade is written even where alpha is 0, so filtering at the outline does not
            // blend in black from outside.
            out[0] = out[1] = out[2] = shade;
            out[3] = static_cast<uint8_t>(alpha * 255 + 0.5f);
        }
    return px;
}

SpriteAtlas::~SpriteAtlas() {
    if (texture_) glDeleteTextures(1, &texture_);
}

// Needs a current GL context. Later calls return at once, as the texture is already there.
void SpriteAtlas::Upload() {
    if (texture_) return;
    // Rounds up: 20 symbols in 8 columns take (20 + 7) / 8 = 3 rows, a texture of 1024 x 384.
    const int rows = (kCount + kColumns - 1) / kColumns;
    width_ = kColumns * kCell;
    height_ = rows * kCell;
    std::vector<uint8_t> atlas(static_cast<size_t>(width_) * height_ * 4, 0);
    for (int i = 0; i < kCount; ++i) {
        const auto cell = Rasterize(i);
        // Index 10 goes to column 2, row 1, so its cell starts at pixel (256, 128).
        const int ox = (i % kColumns) * kCell, oy = (i / kColumns) * kCell;
        for (int y = 0; y < kCell; ++y)
            std::copy_n(&cell[y * kCell * 4], kCell * 4, &atlas[((oy + y) * width_ + ox) * 4]);
    }
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, atlas.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    // This filter reads the smaller levels, so it depends on the mipmaps generated above.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
}

Vector4 SpriteAtlas::UVRect(int index) const {
    if (index < 0 || width_ == 0) return {0, 0, 0, 0};
    const float half = 0.5f;  // keep bilinear samples inside the cell
    const float x = (index % kColumns) * kCell + half, y = (index / kColumns) * kCell + half;
    // The half-pixel inset on each side leaves 127 of 128 pixels: index 10 starts at x = 256.5 /
    // 1024 and is 127 / 1024 wide.
    return {x / width_, y / height_, (kCell - 2 * half) / width_, (kCell - 2 * half) / height_};
}
