/*
 * Paints decoded RGBA pictures as tinted, textured quads through OpenGL. Draw asks TextureOf for
 * the picture's GL texture, which is uploaded on first use and cached, then writes six vertices
 * into one shared buffer and draws them. The cache is keyed by address and holds only weak
 * references, so it keeps no picture alive; Collect deletes the textures of those that are gone.
 * Init has to succeed before Draw, and the GL context must still be current when the destructor
 * runs.
 */
#include "client/PictureRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace {
// Pixels from the bottom left become clip coordinates: on a 1280 by 720 screen, (320, 180) maps to
// (-0.5, -0.5).
const char* kVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUV;
uniform vec2 uScreen;
out vec2 vUV;
void main() {
    vUV = aUV;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kFragment = R"(
in vec2 vUV;
uniform sampler2D uPicture;
uniform vec4 uColor;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = texture(uPicture, vUV) * uColor;
}
)";
}  // namespace

PictureRenderer::~PictureRenderer() {
    for (auto& [key, u] : uploaded_) glDeleteTextures(1, &u.id);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool PictureRenderer::Init(std::string& error) {
    if (!shader_.Load(kVertex, kFragment)) {
        error = "picture shader: " + shader_.error();
        return false;
    }
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    // Each vertex is x, y, u, v: 16 bytes, with the UV at byte 8. The vertex array remembers this
    // buffer, so Draw only has to refill it.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), reinterpret_cast<void*>(2 * sizeof(float)));
    glBindVertexArray(0);
    return true;
}

unsigned PictureRenderer::TextureOf(const std::shared_ptr<const Texture2D>& texture) {
    // A freed picture's address can come back for a new one, so a hit counts only while its weak
    // reference is alive.
    auto it = uploaded_.find(texture.get());
    if (it != uploaded_.end() && !it->second.source.expired()) return it->second.id;
    // A headless decode keeps no pixels; there is nothing to upload.
    if (texture->pixels.size() != static_cast<size_t>(texture->width) * texture->height * 4) return 0;
    unsigned id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // Only level 0 is uploaded; the default mipmapped filter would leave the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width, texture->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture->pixels.data());
    // A stale entry under a reused address still owns a GL texture, which overwriting the entry
    // would leak.
    if (it != uploaded_.end()) glDeleteTextures(1, &it->second.id);
    uploaded_[texture.get()] = {texture, id};
    return id;
}

void PictureRenderer::Draw(const Sprite& sprite, const UIRect& rect, Color color, bool preserveAspect,
                           int screenWidth, int screenHeight) {
    if (!sprite.texture || sprite.rect.z <= 0 || sprite.rect.w <= 0 || color.a <= 0.002f) return;
    const unsigned id = TextureOf(sprite.texture);
    if (!id) return;
    UIRect r = rect;
    if (preserveAspect) {
        // A 200 by 100 sprite in a 300 by 300 rectangle has aspect 2: w = min(300, 600) = 300, h =
        // 150, and it moves up by 75 to sit in the middle.
        const float aspect = sprite.rect.z / sprite.rect.w;
        const float w = std::min(r.width, r.height * aspect), h = w / aspect;
        r = {r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h};
    }
    // Pixel rows run top to bottom; the sprite's rectangle is measured from the top left.
    const float tw = static_cast<float>(sprite.texture->width), th = static_cast<float>(sprite.texture->height);
    const float u0 = sprite.rect.x / tw, u1 = (sprite.rect.x + sprite.rect.z) / tw;
    const float v0 = sprite.rect.y / th, v1 = (sprite.rect.y + sprite.rect.w) / th;
    // The bottom corners take v1 and the top ones v0, because the picture's first row is its top
    // while screen y grows upwards.
    const float quad[] = {
        r.x, r.y, u0, v1,           r.x + r.width, r.y, u1, v1,           r.x + r.width, r.y + r.height, u1, v0,
        r.x, r.y, u0, v1,           r.x + r.width, r.y + r.height, u1, v0, r.x, r.y + r.height, u0, v0,
    };
    shader_.Use();
    glUniform2f(shader_.Uniform("uScreen"), static_cast<float>(screenWidth), static_cast<float>(screenHeight));
    glUniform4f(shader_.Uniform("uColor"), color.r, color.g, color.b, color.a);
    glUniform1i(shader_.Uniform("uPicture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, id);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindVertexArray(0);
}

void PictureRenderer::Collect() {
    for (auto it = uploaded_.begin(); it != uploaded_.end();) {
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = uploaded_.erase(it);
        } else {
            ++it;
        }
    }
}
