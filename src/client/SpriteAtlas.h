#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

// The UI's symbol sprites ("coin", "key", "star", ...), drawn by our own code into one
// texture: white shapes with grey detail, so an Image's colour tints them. Shapes that
// stretch with their rectangle ("panel", "button", "round", "bar") are drawn by the UI
// shader instead and are not in the atlas.
class SpriteAtlas {
public:
    static constexpr int kCell = 128;
    static constexpr int kColumns = 8;

    SpriteAtlas() = default;
    ~SpriteAtlas();
    SpriteAtlas(const SpriteAtlas&) = delete;
    SpriteAtlas& operator=(const SpriteAtlas&) = delete;

    static const std::vector<std::string>& Names();
    // -1 when the name is not an atlas symbol.
    static int IndexOf(std::string_view name);
    // One symbol as RGBA pixels of a kCell x kCell square, rows bottom-up.
    static std::vector<uint8_t> Rasterize(int index);

    void Upload();
    unsigned texture() const { return texture_; }
    // The symbol's rectangle in texture coordinates: x, y, width, height.
    Vector4 UVRect(int index) const;

private:
    unsigned texture_ = 0;
    int width_ = 0, height_ = 0;
};
