#pragma once
#include <memory>

#include "platform/Math.h"
#include "platform/Texture2D.h"

// A picture cut from a texture: a rectangle in pixels (x, y, width, height) and a pivot.
class Sprite {
public:
    std::shared_ptr<const Texture2D> texture;
    Vector4 rect{0, 0, 0, 0};
    Vector2 pivot{0.5f, 0.5f};

    static std::shared_ptr<const Sprite> Create(std::shared_ptr<const Texture2D> texture, Vector4 rect,
                                                Vector2 pivot) {
        if (!texture) return nullptr;
        auto s = std::make_shared<Sprite>();
        s->texture = std::move(texture);
        s->rect = rect;
        s->pivot = pivot;
        return s;
    }
    // The whole texture with its pivot at the centre; none without a texture.
    static std::shared_ptr<const Sprite> Whole(std::shared_ptr<const Texture2D> texture) {
        if (!texture) return nullptr;
        const Vector4 r{0, 0, static_cast<float>(texture->width), static_cast<float>(texture->height)};
        return Create(std::move(texture), r, {0.5f, 0.5f});
    }
};
