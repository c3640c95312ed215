/*
 * Turns the scene's UI into quads, gathers them in one batch and draws them with one shader.
 * Prepare records the draw order, canvases and slider parts; RenderWorld and Render then walk that
 * record, one for world-space canvases and the other for the rest, so Prepare has to run first.
 * Begin and End bracket each walk. Whatever changes the state a waiting batch relies on, such as
 * the scissor or the glyph atlas, has to be preceded by Flush, or earlier elements would be drawn
 * with the new state. Panel, Label and DrawSymbol feed the same batch for views that have no scene
 * element.
 */
#include "client/UIRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "client/FillGeometry.h"
#include "client/GameServicesScreens.h"
#include "client/NotificationBannerView.h"
#include "client/RatingSheetView.h"
#include "client/SystemSheets.h"
#include "client/TestAdView.h"
#include "platform/BoxCollider.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/Slider.h"

namespace {
// Positions arrive in pixels from the bottom left and are mapped to -1..1: on a 1280 wide screen x
// = 640 becomes 0 and 1280 becomes 1.
const char* kVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aAtlas;
layout(location = 4) in vec4 aParams;
uniform vec2 uScreen;
out vec2 vLocal;
// The same for every corner of a quad or fan: not interpolated, which spares llvmpipe's setup of
// each triangle their gradients.
flat out vec4 vColor;
flat out vec4 vAtlas;
flat out vec4 vParams;
void main() {
    vLocal = aLocal;
    vColor = aColor;
    vAtlas = aAtlas;
    vParams = aParams;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// One shader serves every shape, so different shapes can share a draw call. The numbers tested
// here have to match the Mode values sent in vParams.x; yz hold the size in pixels and w the
// corner radius. Shape distances are in pixels, so 0.5 - d gives an edge one pixel soft: alpha is
// 0.5 on the outline and 1 half a pixel inside it.
const char* kFragment = R"(
in vec2 vLocal;
flat in vec4 vColor;
flat in vec4 vAtlas;
flat in vec4 vParams;
uniform sampler2D uSprites;
uniform sampler2D uGlyphs;
layout(location = 0) out vec4 fragColor;
float roundedBox(vec2 p, vec2 halfSize, float r) {
    vec2 d = abs(p) - halfSize + vec2(r);
    return length(max(d, vec2(0.0))) + min(max(d.x, d.y), 0.0) - r;
}
void main() {
    int mode = int(vParams.x + 0.5);
    vec2 size = vParams.yz;
    vec2 p = (vLocal - vec2(0.5)) * size;
    float alpha = 1.0;
    vec3 shade = vec3(1.0);
    if (mode == 1) {
        vec4 t = texture(uSprites, vAtlas.xy + vLocal * vAtlas.zw);
        shade = t.rgb;
        alpha = t.a;
    } else if (mode == 2) {
        alpha = texture(uGlyphs, vAtlas.xy + vLocal * vAtlas.zw).r;
    } else if (mode == 3 || mode == 5) {
        float r = min(vParams.w, 0.5 * min(size.x, size.y));
        alpha = clamp(0.5 - roundedBox(p, 0.5 * size, r), 0.0, 1.0);
        if (mode == 5) {
            // A lighter top half and a darker lip at the bottom read as a raised button.
            float lip = 1.0 - smoothstep(0.0, 0.16, vLocal.y);
            shade = vec3(mix(0.9, 1.12, smoothstep(0.35, 0.75, vLocal.y)) - 0.22 * lip);
        }
    } else if (mode == 4) {
        vec2 halfSize = max(0.5 * size, vec2(0.5));
        float d = (length(p / halfSize) - 1.0) * min(halfSize.x, halfSize.y);
        alpha = clamp(0.5 - d, 0.0, 1.0);
    }
    fragColor = vec4(min(vColor.rgb * shade, vec3(1.0)), vColor.a * alpha);
}
)";

// Positive angles turn counter-clockwise, as y points up: (1, 0) turned by 90 degrees about the
// origin gives (0, 1).
Vector2 Rotate(Vector2 p, Vector2 about, float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    const Vector2 d = p - about;
    return about + Vector2(c * d.x - s * d.y, s * d.x + c * d.y);
}

// The screen rectangle of a slider part from its parent's, with the anchors the value sets.
UIRect SliderPart(const GameObject& part, const UIRect& parent, Vector2 parentScale, float value, bool fill) {
    const RectTransform* rt = part.GetComponent<RectTransform>();
    // A fill stretches from the left edge to the value, while a handle has both x anchors at the
    // value. At 0.25 in a parent 200 wide, the fill's anchors span 0 to 50 and the handle's both
    // sit at 50.
    const Vector2 amin{fill ? 0.0f : value, 0}, amax{value, 1};
    const Vector2 pivot = rt ? rt->pivot : Vector2(0.5f);
    const Vector2 sizeDelta = rt ? rt->sizeDelta * parentScale : Vector2(0);
    const Vector2 offset = rt ? rt->anchoredPosition * parentScale : Vector2(0);
    UIRect r = UILayout::AnchoredRect(parent, amin, amax, pivot, offset, sizeDelta);
    // A part squeezed below nothing keeps its pivot point and no size.
    if (r.width < 0) { r.x += pivot.x * r.width; r.width = 0; }
    // For example y = 100, height = -10 and a pivot of 0.5 give y = 95 and height 0.
    if (r.height < 0) { r.y += pivot.y * r.height; r.height = 0; }
    return r;
}
}  // namespace

// Names that are still zero were not created, as after an Init that failed early. The GL context
// must still be current.
UIRenderer::~UIRenderer() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

// Needs a current GL context. On failure it returns before the buffers are made and leaves the
// reason in error.
bool UIRenderer::Init(std::string& error) {
    if (!shader_.Load(kVertex, kFragment)) {
        error = "UI shader: " + shader_.error();
        return false;
    }
    if (!font_.Init()) {
        error = font_.error();
        return false;
    }
    // Waiting quads hold texture coordinates into the glyph atlas, so they must be drawn before
    // its contents are thrown away.
    font_.onBeforeClear = [this] { Flush(); };
    if (!pictures_.Init(error)) return false;
    sprites_.Upload();
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    // The vertex array records the index buffer binding, so this has to follow glBindVertexArray;
    // Flush relies on it and does not bind ibo_ itself.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, local)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, atlas)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, params)));
    glBindVertexArray(0);
    shader_.Use();
    // The units match those bound in Flush. Sampler values stay with the program, so setting them
    // once, after Use, is enough.
    glUniform1i(shader_.Uniform("uSprites"), 0);
    glUniform1i(shader_.Uniform("uGlyphs"), 1);
    return true;
}

// Picks the shape for a sprite name and the corner radius in the units of width and height. A name
// that is neither a built-in shape nor in the atlas falls back to a plain rectangle. A button 60
// high and wider gets a radius of 18; at 100 high the limit of 24 applies instead of 30.
UIRenderer::Mode UIRenderer::ModeOf(const std::string& sprite, float width, float height, float& radius) {
    const float small = std::min(width, height);
    radius = 0;
    if (sprite.empty()) return Solid;
    if (sprite == "round" || sprite == "circle") return Ellipse;
    if (sprite == "bar") {
        radius = small * 0.5f;
        return Rounded;
    }
    if (sprite == "button") {
        radius = std::min(small * 0.3f, 24.0f);
        return ButtonShape;
    }
    if (sprite == "panel") {
        radius = std::min(small * 0.2f, 26.0f);
        return Rounded;
    }
    return SpriteAtlas::IndexOf(sprite) >= 0 ? Symbol : Solid;
}

// Does nothing on an empty batch, so callers may flush before any state change without adding a
// draw call.
void UIRenderer::Flush() {
    if (vertices_.empty()) return;
    shader_.Use();
    glUniform2f(shader_.Uniform("uScreen"), static_cast<float>(width_), static_cast<float>(height_));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sprites_.texture());
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, font_.texture());
    // Leaves unit 0 active, so a later bind that names no unit does not replace the glyph texture.
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    // Goes to the index buffer held by the vertex array bound above.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(uint32_t)), indices_.data(),
                 GL_STREAM_DRAW);
    // The null pointer is an offset of zero into the bound index buffer.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    // No counter is attached outside Begin and End.
    if (stats_) ++stats_->drawCalls;
    vertices_.clear();
    indices_.clear();
}

// Takes points in 0..1 coordinates of the rectangle and joins them in triangles round the first:
// four points give (0, 1, 2) and (0, 2, 3). The outline must therefore be convex, or at least
// wholly visible from its first point. Fewer than three points or a clear colour add nothing.
void UIRenderer::AddFan(const UIRect& r, const std::vector<Vector2>& fan, Color color, Vector4 atlas, Vector4 params) {
    if (fan.size() < 3 || color.a <= 0) return;
    auto vertex = [&](Vector2 local) {
        Vector2 p{r.x + local.x * r.width, r.y + local.y * r.height};
        // Turning the corners here, not in the shader, lets elements with different angles share a
        // batch. The local coordinates stay unturned, so the shape turns with its quad.
        if (angle_ != 0) p = Rotate(p, pivot_, angle_);
        return Vertex{p, local, color, atlas, params};
    };
    // Indices count from the start of the whole batch, so the base is taken before the new points
    // are added.
    const auto base = static_cast<uint32_t>(vertices_.size());
    for (const Vector2 local : fan) vertices_.push_back(vertex(local));
    for (uint32_t i = 1; i + 1 < static_cast<uint32_t>(fan.size()); ++i) indices_.insert(indices_.end(), {base, base + i, base + i + 1});
    if (stats_) ++stats_->uiQuads;
}

void UIRenderer::AddQuad(const UIRect& r, Color color, Vector4 atlas, Vector4 params) {
    static const std::vector<Vector2> unit = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    AddFan(r, unit, color, atlas, params);
}

// Slider parts are placed from the slider's value instead of their own anchors; everything else
// uses the normal layout. False means there is no rectangle and the element is not drawn.
bool UIRenderer::RectOf(const GameObject& obj, UIRect& out) const {
    const bool fill = fills_.contains(&obj);
    if (!fill && !handles_.contains(&obj)) return UILayout::ScreenRect(obj, width_, height_, out);
    const Slider* s = fill ? fills_.at(&obj) : handles_.at(&obj);
    Transform* parent = obj.transform()->parent();
    UIRect pr;
    if (!parent || !UILayout::ScreenRect(*parent->gameObject, width_, height_, pr)) return false;
    const Vector2 scale = UILayout::ScreenScale(*parent->gameObject, width_, height_);
    out = SliderPart(obj, pr, scale, Mathf::Clamp01(s->normalizedValue()), fill);
    return true;
}

void UIRenderer::DrawImage(const GameObject& obj, const Image& image, const UIRect& rect) {
    Color color = image.color;
    if (const Button* b = obj.GetComponent<Button>(); b && b->enabled()) color *= b->CurrentTint();
    color.a *= fade_;
    // About half a step of 8-bit alpha, too faint to show.
    if (color.a <= 0.002f) return;
    if (image.picture) {
        // Pictures bypass the batch, so what was queued before has to be drawn first to stay
        // beneath them.
        Flush();
        pictures_.Draw(*image.picture, rect, color, image.preserveAspect, width_, height_);
        return;
    }
    UIRect r = rect;
    float radius = 0;
    const Vector2 scale = glm::abs(UILayout::ScreenScale(obj, width_, height_));
    // ModeOf limits radii in canvas units, so the size is divided by the scale and the radius
    // multiplied back. A button of 400 x 200 pixels at scale 2 is judged as 200 x 100, gets 24,
    // and is drawn with 48. The lower bound prevents division by zero.
    const float unitScale = std::max(scale.y, 1e-3f);
    const Mode mode = ModeOf(image.sprite, r.width / unitScale, r.height / unitScale, radius);
    radius *= unitScale;
    Vector4 atlas{0, 0, 0, 0};
    if (mode == Symbol) {
        // Symbols keep their square shape, centred in the rectangle.
        const float side = std::min(r.width, r.height);
        r = {r.x + (r.width - side) * 0.5f, r.y + (r.height - side) * 0.5f, side, side};
        atlas = sprites_.UVRect(SpriteAtlas::IndexOf(image.sprite));
    } else if (image.preserveAspect && mode == Ellipse) {
        const float side = std::min(r.width, r.height);
        r = {r.x + (r.width - side) * 0.5f, r.y + (r.height - side) * 0.5f, side, side};
    }
    // Built after the rectangle may have been made square, because the shader needs the final
    // size.
    const Vector4 params{static_cast<float>(mode), r.width, r.height, radius};
    // The polygon cuts away part of the shape while the parameters keep the full size, so rounded
    // corners stay where the whole image has them.
    if (image.type == ImageType::Filled) {
        AddFan(r, FillGeometry::Polygon(image.fillMethod, image.fillOrigin, image.fillAmount, image.fillClockwise),
               color, atlas, params);
        return;
    }
    AddQuad(r, color, atlas, params);
}

void UIRenderer::DrawString(const std::string& text, int px, bool bold, TextAnchor anchor, const UIRect& rect,
                            Color color, bool outline, Color outlineColor) {
    if (px < 2 || text.empty()) return;
    const FontAtlas::Metrics m = font_.MetricsFor(px, bold);
    // Break into lines at newlines, then wrap words that would pass the rectangle's width.
    std::vector<std::string> lines;
    // Half a pixel of slack keeps text that just fits from wrapping through rounding.
    const float maxWidth = rect.width + 0.5f;
    size_t start = 0;
    // The test includes the end of the text, so a trailing newline yields a last empty line: "a"
    // and a newline make two lines.
    while (start <= text.size()) {
        const size_t nl = std::min(text.find('\n', start), text.size());
        const std::string para = text.substr(start, nl - start);
        std::string line;
        size_t i = 0;
        while (i < para.size()) {
            const size_t sp = std::min(para.find(' ', i), para.size());
            const std::string word = para.substr(i, sp - i);
            const std::string candidate = line.empty() ? word : line + " " + word;
            // A word wider than the rectangle is not split; it gets a line of its own and runs
            // over the edge.
            if (!line.empty() && font_.Measure(candidate, px, bold) > maxWidth) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
            i = sp + 1;
        }
        lines.push_back(line);
        start = nl + 1;
    }
    // Anchors are counted row by row from the upper left, three to a row: 4 gives column 1 and row
    // 1.
    const int a = static_cast<int>(anchor);
    const int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    const float lineHeight = m.lineHeight > 0 ? m.lineHeight : px * 1.15f;
    const float blockHeight = m.ascender - m.descender + lineHeight * static_cast<float>(lines.size() - 1);
    const float top = rect.y + rect.height;
    float firstBaseline = top - m.ascender;
    if (row == 1) firstBaseline = top - (rect.height - blockHeight) * 0.5f - m.ascender;
    // Puts the last line's descender on the bottom edge and counts upwards to the first line.
    if (row == 2) firstBaseline = rect.y - m.descender + lineHeight * static_cast<float>(lines.size() - 1);

    const float rim = std::max(1.0f, px / 16.0f);
    const Vector2 rims[] = {{-rim, 0}, {rim, 0}, {0, -rim}, {0, rim}, {-rim, -rim}, {rim, rim}, {-rim, rim}, {rim, -rim}};
    Color rimColor = outlineColor;
    // The outline fades along with the text.
    rimColor.a *= color.a;
    // Eight shifted copies in the rim colour come first and the text itself last. Each pass covers
    // all lines, so no rim lands on top of a finished letter.
    const int passes = outline ? 9 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const bool fillPass = pass == passes - 1;
        const Vector2 shift = fillPass ? Vector2(0) : rims[pass];
        for (size_t li = 0; li < lines.size(); ++li) {
            const std::string& line = lines[li];
            const float width = font_.Measure(line, px, bold);
            float pen = rect.x;
            if (column == 1) pen = rect.x + (rect.width - width) * 0.5f;
            if (column == 2) pen = rect.x + rect.width - width;
            // Pen and baseline start on whole pixels to keep the glyph bitmaps sharp.
            pen = std::round(pen);
            const float baseline = std::round(firstBaseline - lineHeight * static_cast<float>(li));
            for (size_t i = 0; i < line.size();) {
                // Moves i past the character, which is why the loop has no step of its own.
                const uint32_t cp = FontAtlas::NextCodepoint(line, i);
                const FontAtlas::Glyph* found = font_.Get(cp, px, bold);
                if (!found) continue;
                const FontAtlas::Glyph g = *found;
                // Blank glyphs such as spaces just move the pen.
                if (g.width > 0 && g.height > 0) {
                    const UIRect q{pen + g.left + shift.x, baseline + g.top - g.height + shift.y, static_cast<float>(g.width),
                                   static_cast<float>(g.height)};
                    // The v range is passed upside down, from v1 with a negative height, because
                    // local y grows upwards from the quad's bottom.
                    AddQuad(q, fillPass ? color : rimColor, {g.u0, g.v1, g.u1 - g.u0, g.v0 - g.v1},
                            {static_cast<float>(Glyph), q.width, q.height, 0});
                }
                pen += g.advance;
            }
        }
    }
}

void UIRenderer::DrawText(const GameObject& obj, const Text& text, const UIRect& rect) {
    if (text.text.empty() || text.color.a <= 0.002f) return;
    const Vector2 scale = glm::abs(UILayout::ScreenScale(obj, width_, height_));
    // The size follows the vertical scale: 24 at 1.5 gives 36 pixels. DrawString skips anything
    // below 2.
    const int px = static_cast<int>(std::lround(text.fontSize * scale.y));
    Color color = text.color;
    color.a *= fade_;
    DrawString(text.text, px, text.bold, text.alignment, rect, color, text.outline, text.outlineColor);
}

// Returns false and draws nothing for a name not in the atlas. The turn left by the last scene
// element is cleared, as in Panel and Label.
bool UIRenderer::DrawSymbol(const std::string& sprite, const UIRect& r, Color color) {
    const int index = SpriteAtlas::IndexOf(sprite);
    if (index < 0) return false;
    const float side = std::min(r.width, r.height);
    const UIRect square{r.x + (r.width - side) * 0.5f, r.y + (r.height - side) * 0.5f, side, side};
    angle_ = 0;
    AddQuad(square, color, sprites_.UVRect(index), {static_cast<float>(Symbol), side, side, 0});
    return true;
}

// The shader limits the radius to half the shorter side, so a larger value gives round ends.
void UIRenderer::Panel(const UIRect& r, Color color, float radius) {
    angle_ = 0;
    AddQuad(r, color, {0, 0, 0, 0}, {static_cast<float>(Rounded), r.width, r.height, radius});
}

void UIRenderer::Label(const std::string& text, int px, bool bold, TextAnchor anchor, const UIRect& r, Color color) {
    angle_ = 0;
    DrawString(text, px, bold, anchor, r, color, false, {0, 0, 0, 0});
}

float UIRenderer::TextWidth(const std::string& text, int px, bool bold) { return font_.Measure(text, px, bold); }

void UIRenderer::RenderWorld(int width, int height, RenderStats& stats) {
    Begin(width, height, stats);
    const GameObject* playerObj = GameObject::FindWithTag("Player");
    const UIRect player = PlayerRect(playerObj, width, height);
    const Canvas* root = nullptr;
    onScreenOnly_ = true;
    for (size_t i = 0; i < order_.size(); ++i) {
        GameObject* g = order_[i];
        const Canvas* c = canvases_[i];
        if (!c || !c->worldSpace) continue;
        // The fade is worked out when the canvas changes and then holds for the elements that
        // follow in it.
        if (c != root) {
            // A bar over another car may not hide the player's own car: it is drawn faint there.
            root = c;
            UIRect r;
            bool own = false;
            // Walks up from the canvas to see whether it hangs under the player, whose own bars
            // keep full strength.
            for (const Transform* t = c->transform(); t && playerObj && !own; t = t->parent()) own = t == playerObj->transform();
            fade_ = !own && player.width > 0 && UILayout::ScreenRect(*c->gameObject, width, height, r) && r.Overlaps(player)
                        ? kFaint
                        : 1;
        }
        DrawElement(*g);
    }
    // DrawElement reads both members, so they are put back before Render uses it.
    fade_ = 1;
    onScreenOnly_ = false;
    End();
}

void UIRenderer::Render(int width, int height, RenderStats& stats) {
    Begin(width, height, stats);
    for (size_t i = 0; i < order_.size(); ++i) {
        GameObject* g = order_[i];
        const Canvas* c = canvases_[i];
        if (!c || c->worldSpace) continue;
        // Enter updates the mask stack alone. The batch is then drawn under the old scissor before
        // Apply sets the new one.
        if (clip_.Enter(*g, width_, height_)) {
            Flush();
            clip_.Apply();
        }
        DrawElement(*g);
    }
    angle_ = 0;
    // Without this the overlays below would be cut to the last scroll view.
    if (clip_.Reset()) {
        Flush();
        clip_.Apply();
    }
    // The order of these calls is the stacking order, with the system sheets on top of all others.
    GameServicesScreens::Draw(*this, width_, height_);
    NotificationBannerView::Draw(*this, width_, height_);
    TestAdView::Draw(*this);
    RatingSheetView::Draw(*this);
    SystemSheets::Draw(*this);
    End();
    pictures_.Collect();
}

// order_ and canvases_ run in parallel, entry by entry. They and the slider maps hold plain
// pointers, so Prepare has to run again before rendering once any of those objects is gone.
void UIRenderer::Prepare() {
    order_ = UILayout::DrawOrder();
    canvases_.clear();
    fills_.clear();
    handles_.clear();
    for (GameObject* g : order_) {
        canvases_.push_back(UILayout::CanvasOf(*g));
        // The parts of a disabled slider are left out of the maps and keep their ordinary layout.
        if (const Slider* s = g->GetComponent<Slider>(); s && s->enabled()) {
            if (s->fillRect) fills_[s->fillRect->gameObject] = s;
            if (s->handleRect) handles_[s->handleRect->gameObject] = s;
        }
    }
}

// The stats object is kept by pointer and has to live until End.
void UIRenderer::Begin(int width, int height, RenderStats& stats) {
    width_ = width;
    height_ = height;
    stats_ = &stats;
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that it builds up as coverage: 0.5 drawn over an opaque 1 stays
    // 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void UIRenderer::DrawElement(const GameObject& g) {
    const Image* image = g.GetComponent<Image>();
    const Text* text = g.GetComponent<Text>();
    if ((!image || !image->enabled()) && (!text || !text->enabled())) return;
    UIRect r;
    if (!RectOf(g, r) || clip_.Hides(r)) return;
    if (onScreenOnly_) {
        // Turned about its pivot, the element stays within its diagonal of the rectangle.
        const float d = std::hypot(r.width, r.height);
        if (r.x + r.width + d < 0 || r.y + r.height + d < 0 || r.x - d > static_cast<float>(width_) ||
            r.y - d > static_cast<float>(height_))
            return;
    }
    // Only the element's own turn about z is drawn; a turned parent does not carry its children.
    const Vector3 e = g.transform()->localEulerAngles();
    angle_ = e.z * Mathf::Deg2Rad;
    const RectTransform* rt = g.GetComponent<RectTransform>();
    const Vector2 pv = rt ? rt->pivot : Vector2(0.5f);
    // The pivot in screen pixels, about which AddFan turns each corner.
    pivot_ = {r.x + pv.x * r.width, r.y + pv.y * r.height};
    // The image goes first, so an element with both shows its text on top.
    if (image && image->enabled()) DrawImage(g, *image, r);
    if (text && text->enabled()) DrawText(g, *text, r);
}

void UIRenderer::End() {
    angle_ = 0;
    // The last batch needs blending and the counter, so it is drawn before either is dropped.
    Flush();
    glDisable(GL_BLEND);
    stats_ = nullptr;
}

// Finds the rectangle on screen that encloses the eight projected corners of the player's
// collider. An empty result has width 0, which turns fading off in RenderWorld.
UIRect UIRenderer::PlayerRect(const GameObject* player, int width, int height) {
    const Camera* cam = Camera::main();
    const BoxCollider* box = player ? player->GetComponent<BoxCollider>() : nullptr;
    if (!box || !cam) return {};
    // Starts inside out, so the first corner sets both limits.
    Vector2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i choose the signs: 5 is binary 101 and gives (1, -1, 1).
        const Vector3 corner = box->center + box->size * 0.5f * Vector3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
        const Vector3 p = cam->WorldToScreenPoint(player->transform()->TransformPoint(corner), width, height);
        // A corner at or behind the camera has no usable projection, so the whole rectangle is
        // given up.
        if (p.z <= 0) return {};
        lo = glm::min(lo, Vector2(p));
        hi = glm::max(hi, Vector2(p));
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}
