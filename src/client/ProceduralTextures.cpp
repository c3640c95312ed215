/*
 * Computes small tiling RGBA images from integer hash noise and simple patterns, and uploads them
 * as mipmapped, repeating GL textures. Make runs a colour function over every pixel; Asphalt,
 * Grass and Checker supply those functions. The order of Names ties the rest together: IndexOf
 * returns the place plus one, Upload stores white first and then the names in that order, and Get
 * indexes the result. Generate works without GL, but Upload has to run before Get.
 */
#include "client/ProceduralTextures.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kSize = 256;

// Deterministic hash noise, tileable over the texture size.
float Hash(int x, int y, int seed) {
    // Unsigned products wrap around, where the same arithmetic in int would overflow.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

float ValueNoise(float x, float y, int period, int seed) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - x0, fy = y - y0;
    // Smoothstep weights flatten the slope at each lattice point, so cell borders leave no
    // creases: a fraction of 0.25 becomes 0.156.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    // Wrapping the lattice is what makes the noise tile: with period 4, the last cell blends
    // points 3 and 4, and 4 reads as 0. The second remainder handles negatives: -1 becomes 3.
    auto at = [&](int xi, int yi) { return Hash(((xi % period) + period) % period, ((yi % period) + period) % period, seed); };
    const float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Octaves of value noise that tile over the texture.
float Fractal(int px, int py, int seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    // Five octaves weigh 0.5 down to 0.03125, 0.96875 together; dividing by that sum brings the
    // result back to 0..1. Adding the period to the seed gives each octave its own lattice.
    for (int period = 4; period <= 64; period *= 2) {
        const float scale = static_cast<float>(period) / kSize;
        sum += amp * ValueNoise(px * scale, py * scale, period, seed + period);
        norm += amp;
        amp *= 0.5f;
    }
    return sum / norm;
}

uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

template <class Fn>
ProceduralTextures::Image Make(Fn pixel) {
    ProceduralTextures::Image img{kSize, kSize, std::vector<uint8_t>(kSize * kSize * 4)};
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Left unset here: the colour function must write all three on every path.
            float r, g, b;
            pixel(x, y, r, g, b);
            uint8_t* p = &img.rgba[(y * kSize + x) * 4];
            p[0] = Byte(r);
            p[1] = Byte(g);
            p[2] = Byte(b);
            p[3] = 255;
        }
    return img;
}

ProceduralTextures::Image Asphalt() {
    return Make([](int x, int y, float& r, float& g, float& b) {
        const float grain = Hash(x, y, 7) * 0.08f;
        const float patches = Fractal(x, y, 11) * 0.10f;
        float v = 0.19f + grain + patches;
        // A dashed centre line and two solid edge lines along v.
        const float u = (x + 0.5f) / kSize, t = (y + 0.5f) / kSize;
        // Each of the four dashes in a tile is 6 pixels wide and covers 35 of its 64 rows.
        const bool dash = std::abs(u - 0.5f) < 0.012f && std::fmod(t * 4, 1.0f) < 0.55f;
        // Split over both borders so that neighbouring tiles join into one line.
        const bool edge = u < 0.006f || u > 0.994f;
        if (dash || edge) {
            const float wear = 0.75f + 0.25f * Hash(x, y, 3);
            const float paint = 0.82f * wear;
            r = dash ? paint : paint * 0.96f;
            g = dash ? paint * 0.9f : paint * 0.96f;
            b = dash ? paint * 0.45f : paint * 0.96f;
            return;
        }
        r = v;
        g = v;
        b = v * 1.04f;
    });
}

ProceduralTextures::Image Grass() {
    return Make([](int x, int y, float& r, float& g, float& b) {
        const float n = Fractal(x, y, 21), blade = Hash(x, y, 5);
        // Both noises lie in 0..1, so v stays within 0.75 and 1.25 and no channel reaches the
        // clamp in Byte.
        const float v = 0.75f + 0.35f * n + 0.15f * blade;
        r = 0.22f * v;
        g = 0.52f * v;
        b = 0.16f * v;
    });
}

ProceduralTextures::Image Checker() {
    return Make([](int x, int y, float& r, float& g, float& b) {
        // Pixel (40, 10) is in field (1, 0), an odd sum, so light. Eight fields a side, an even
        // number, keep the pattern alternating across the seam.
        const bool dark = ((x / 32) + (y / 32)) % 2 == 0;
        r = g = b = dark ? 0.35f : 0.85f;
    });
}
}  // namespace

// Changing the number of names also means changing kTextures in the scene renderer, which counts
// them plus white.
const std::vector<std::string>& ProceduralTextures::Names() {
    static const std::vector<std::string> names = {"asphalt", "grass", "checker"};
    return names;
}

int ProceduralTextures::IndexOf(std::string_view name) {
    const auto& names = Names();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i) + 1;
    return 0;
}

ProceduralTextures::Image ProceduralTextures::Generate(std::string_view name) {
    if (name == "asphalt") return Asphalt();
    if (name == "grass") return Grass();
    if (name == "checker") return Checker();
    return {};
}

ProceduralTextures::~ProceduralTextures() {
    if (!textures_.empty()) glDeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
}

void ProceduralTextures::Upload() {
    // A second call keeps the existing textures instead of leaking them.
    if (!textures_.empty()) return;
    std::vector<Image> images;
    images.push_back({1, 1, {255, 255, 255, 255}});
    for (const std::string& n : Names()) images.push_back(Generate(n));
    textures_.resize(images.size());
    glGenTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
    for (size_t i = 0; i < images.size(); ++i) {
        glBindTexture(GL_TEXTURE_2D, textures_[i]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, images[i].width, images[i].height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     images[i].rgba.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Needs Upload first: until then textures_ has no element, not even the white one at 0.
unsigned ProceduralTextures::Get(std::string_view name) const { return textures_[IndexOf(name)]; }
