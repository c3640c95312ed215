#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include "client/Shader.h"
#include "platform/Math.h"
#include "platform/Sprite.h"
#include "platform/UILayout.h"

// Draws downloaded pictures in the UI's order. Each texture goes to the GPU on first use
// and is freed once nothing in the game holds it any more.
class PictureRenderer {
public:
    PictureRenderer() = default;
    ~PictureRenderer();
    PictureRenderer(const PictureRenderer&) = delete;
    PictureRenderer& operator=(const PictureRenderer&) = delete;

    bool Init(std::string& error);
    // rect in screen pixels from the bottom left; a kept aspect fits the picture inside it.
    void Draw(const Sprite& sprite, const UIRect& rect, Color color, bool preserveAspect, int screenWidth,
              int screenHeight);
    // Frees the textures whose pictures are gone.
    void Collect();

private:
    struct Uploaded {
        std::weak_ptr<const Texture2D> source;
        unsigned id = 0;
    };
    unsigned TextureOf(const std::shared_ptr<const Texture2D>& texture);

    Shader shader_;
    unsigned vao_ = 0, vbo_ = 0;
    std::unordered_map<const Texture2D*, Uploaded> uploaded_;
};
