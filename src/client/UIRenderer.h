#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "client/FontAtlas.h"
#include "client/PictureRenderer.h"
#include "client/RenderStats.h"
#include "client/Shader.h"
#include "client/UIClip.h"
#include "client/SpriteAtlas.h"
#include "platform/Math.h"
#include "platform/Text.h"
#include "platform/UILayout.h"

class Canvas;
class GameObject;
class Image;
class Slider;

// Draws every UI element in the engine's draw order with the rectangles UILayout gives
// (the same ones the pointer hits): images with their sprite, colour, button tint and fill,
// texts through FreeType, then the system's own surfaces above them (toast, share sheet).
// All of it goes out in one batch per atlas refill, usually a single draw call.
class UIRenderer {
public:
    // How a quad is shaded; the fragment shader draws the stretchable shapes itself.
    enum Mode { Solid = 0, Symbol = 1, Glyph = 2, Rounded = 3, Ellipse = 4, ButtonShape = 5 };

    UIRenderer() = default;
    ~UIRenderer();
    UIRenderer(const UIRenderer&) = delete;
    UIRenderer& operator=(const UIRenderer&) = delete;

    bool Init(std::string& error);
    // The frame's UI elements in drawing order, with the sliders' moving parts; both passes below
    // draw from it, so it is called once per frame before them.
    void Prepare();
    // The world's canvases (the bars over the cars): part of the main camera's picture, so drawn
    // before the inset cameras cover their corners.
    void RenderWorld(int width, int height, RenderStats& stats);
    // The screen's canvases, then the platform's surfaces over them.
    void Render(int width, int height, RenderStats& stats);

    // The shader mode and corner radius (pixels) of a sprite name drawn at a size.
    static Mode ModeOf(const std::string& sprite, float width, float height, float& radius);

    // For the overlays of the platform's services (notification banner, game-services
    // screens), in window pixels from the bottom left, drawn over the scene's UI.
    void Panel(const UIRect& rect, Color color, float radius);
    void Label(const std::string& text, int px, bool bold, TextAnchor anchor, const UIRect& rect, Color color);
    float TextWidth(const std::string& text, int px, bool bold);
    // A symbol of the sprite atlas, square and centred in rect; false when the name is unknown.
    bool DrawSymbol(const std::string& sprite, const UIRect& rect, Color color);
    int width() const { return width_; }
    int height() const { return height_; }

private:
    struct Vertex {
        Vector2 position, local;
        Color color;
        Vector4 atlas;
        Vector4 params;  // mode, width, height, radius
    };
    void Begin(int width, int height, RenderStats& stats);
    void DrawElement(const GameObject& obj);
    void End();
    // Where the player's car (its box) covers the screen; empty without one in view.
    static UIRect PlayerRect(const GameObject* player, int width, int height);
    void DrawImage(const GameObject& obj, const Image& image, const UIRect& rect);
    void DrawText(const GameObject& obj, const Text& text, const UIRect& rect);
    // A polygon fan of the unit square of rect, rotated about the pivot.
    void AddFan(const UIRect& rect, const std::vector<Vector2>& fan, Color color, Vector4 atlas, Vector4 params);
    void AddQuad(const UIRect& rect, Color color, Vector4 atlas, Vector4 params);
    void DrawString(const std::string& text, int pixelSize, bool bold, TextAnchor anchor, const UIRect& rect,
                    Color color, bool outline, Color outlineColor);
    bool RectOf(const GameObject& obj, UIRect& out) const;
    void Flush();

    Shader shader_;
    SpriteAtlas sprites_;
    PictureRenderer pictures_;
    FontAtlas font_;
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    // Each corner once, the triangles by index: llvmpipe shades a vertex once per draw.
    std::vector<Vertex> vertices_;
    std::vector<uint32_t> indices_;
    int width_ = 0, height_ = 0;
    // Rotation of the element being drawn, about its pivot.
    float angle_ = 0;
    Vector2 pivot_{0, 0};
    // Alpha of what is drawn now: below 1 for a world canvas over the player's car.
    static constexpr float kFaint = 0.3f;
    float fade_ = 1;
    // The world's canvases (a health bar over every car) skip what lies off the screen.
    bool onScreenOnly_ = false;
    std::vector<GameObject*> order_;
    // The canvas of each element of order_, found once for both passes.
    std::vector<const Canvas*> canvases_;
    // Slider parts whose rectangles follow the slider's value.
    std::unordered_map<const GameObject*, const Slider*> fills_, handles_;
    UIClip clip_;
    RenderStats* stats_ = nullptr;
};
