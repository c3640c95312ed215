/*
 * Renders glyphs on demand into one texture and hands out their metrics and texture coordinates.
 * Get looks in glyphs_ first; on a miss FreeType rasterizes the glyph, which is placed at a pen
 * that fills the texture row by row, and when no row is left everything is dropped and packing
 * starts over. Init has to succeed first, and its GL context must be current for later calls that
 * touch the texture. A returned Glyph pointer is valid only until the next clear, which a later
 * Get or Measure may cause.
 */
#include "client/FontAtlas.h"

#include <epoxy/gl.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {
FT_Face Face(void* f) { return static_cast<FT_Face>(f); }
uint64_t Key(uint32_t cp, int size, bool bold) {
    // Bit 0 holds the weight, bits 1 to 15 the size, and the code point starts at bit 24. A bold
    // 'A' (0x41) at size 16 gives 0x41000021.
    return (static_cast<uint64_t>(cp) << 24) | (static_cast<uint64_t>(size & 0x7fff) << 1) | (bold ? 1 : 0);
}
}  // namespace

FontAtlas::FontAtlas() = default;

FontAtlas::~FontAtlas() {
    // Faces belong to the library and have to go before it does.
    for (void* f : faces_)
        if (f) FT_Done_Face(Face(f));
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
    if (texture_) glDeleteTextures(1, &texture_);
}

std::string FontAtlas::FindFont(bool bold) {
    // The path is returned without a check, so a wrong one ends in a load error in Init and not in
    // a search of the system folders.
    if (const char* env = std::getenv(bold ? "ZELVO_FONT_BOLD" : "ZELVO_FONT"); env && *env) return env;
    const char* name = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    for (const char* dir : {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/dejavu/", "/usr/local/share/fonts/"}) {
        const std::string path = std::string(dir) + name;
        if (std::filesystem::exists(path)) return path;
    }
    return {};
}

bool FontAtlas::Init() {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        error_ = "FreeType did not start";
        return false;
    }
    library_ = lib;
    const std::string regular = FindFont(false);
    std::string bold = FindFont(true);
    if (regular.empty()) {
        error_ = "no DejaVu Sans font (install fonts-dejavu-core or set ZELVO_FONT)";
        return false;
    }
    // Bold text then appears in the regular face. The file is opened a second time, so each slot
    // has its own face to release.
    if (bold.empty()) bold = regular;
    for (int i = 0; i < 2; ++i) {
        FT_Face face = nullptr;
        const std::string& path = i ? bold : regular;
        if (FT_New_Face(lib, path.c_str(), 0, &face) != 0) {
            error_ = "cannot load font " + path;
            return false;
        }
        faces_[i] = face;
    }
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    Clear();
    return true;
}

void FontAtlas::Clear() {
    glyphs_.clear();
    // The pen starts one texel in and leaves one texel between glyphs. These gaps stay zero, so
    // linear filtering does not blend in a neighbour.
    penX_ = penY_ = 1;
    rowHeight_ = 0;
    const std::vector<uint8_t> zeros(static_cast<size_t>(size_) * size_, 0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size_, size_, 0, GL_RED, GL_UNSIGNED_BYTE, zeros.data());
}

bool FontAtlas::SetSize(int pixelSize, bool bold) {
    FT_Face face = Face(faces_[bold ? 1 : 0]);
    return face && FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) == 0;
}

FontAtlas::Metrics FontAtlas::MetricsFor(int pixelSize, bool bold) {
    if (!SetSize(pixelSize, bold)) return {};
    const FT_Size_Metrics& m = Face(faces_[bold ? 1 : 0])->size->metrics;
    // FreeType gives these in 64ths of a pixel: 1216 means 19 pixels. The descender is normally
    // negative, below the baseline.
    return {m.ascender / 64.0f, m.descender / 64.0f, m.height / 64.0f};
}

const FontAtlas::Glyph* FontAtlas::Get(uint32_t codepoint, int pixelSize, bool bold) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    const uint64_t key = Key(codepoint, pixelSize, bold);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
    // The size is a setting of the shared face, so it has to be set again before each load.
    if (!SetSize(pixelSize, bold)) return nullptr;
    FT_Face face = Face(faces_[bold ? 1 : 0]);
    if (FT_Load_Char(face, codepoint, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return nullptr;
    const FT_GlyphSlot g = face->glyph;
    const int w = static_cast<int>(g->bitmap.width), h = static_cast<int>(g->bitmap.rows);
    if (w + 2 > size_ || h + 2 > size_) return nullptr;
    // With a 1024 texture, a pen at 1000 and a width of 30 do not fit, so a new row starts one
    // texel below the tallest glyph of this one.
    if (penX_ + w + 1 > size_) {
        penX_ = 1;
        penY_ += rowHeight_ + 1;
        rowHeight_ = 0;
    }
    if (penY_ + h + 1 > size_) {
        if (glyphs_.empty()) return nullptr;
        if (onBeforeClear) onBeforeClear();
        Clear();
        // The size check above ensures that the glyph fits a cleared atlas, so this retry goes
        // only one level deep.
        return Get(codepoint, pixelSize, bold);
    }
    Glyph out;
    out.width = w;
    out.height = h;
    out.left = g->bitmap_left;
    out.top = g->bitmap_top;
    out.advance = g->advance.x / 64.0f;
    // A space has no bitmap to upload but still has an advance, so it is cached like the others.
    if (w > 0 && h > 0) {
        // FreeType's rows may be padded to a longer pitch, so they are packed to exactly w bytes
        // each. The upload then needs an alignment of 1, since the default of 4 would skew widths
        // such as 7.
        scratch_.resize(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            std::copy_n(g->bitmap.buffer + y * g->bitmap.pitch, w, &scratch_[static_cast<size_t>(y) * w]);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, penX_, penY_, w, h, GL_RED, GL_UNSIGNED_BYTE, scratch_.data());
    }
    // Texture rows run top-down here: v0 is the glyph's top row.
    out.u0 = static_cast<float>(penX_) / size_;
    out.v0 = static_cast<float>(penY_) / size_;
    out.u1 = static_cast<float>(penX_ + w) / size_;
    out.v1 = static_cast<float>(penY_ + h) / size_;
    penX_ += w + 1;
    rowHeight_ = std::max(rowHeight_, h);
    return &glyphs_.emplace(key, out).first->second;
}

// The caller must keep i below s.size(), as the first byte is read without a check.
uint32_t FontAtlas::NextCodepoint(const std::string& s, size_t& i) {
    const auto c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    int extra = c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : c >= 0xc0 ? 1 : -1;
    if (extra < 0) return 0xfffd;
    // The mask keeps the payload bits of the lead byte. For E2 82 AC, extra is 2 and the mask
    // 0x0f, so cp goes 0x2, 0x82, 0x20AC.
    uint32_t cp = c & (0x3f >> extra);
    for (; extra > 0; --extra) {
        // The byte that breaks the sequence is not consumed, so decoding resumes with it and no
        // following character is lost.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xc0) != 0x80) return 0xfffd;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3f);
    }
    return cp;
}

// Sums the advances without kerning; a glyph that cannot be had adds nothing. Because it goes
// through Get, measuring also fills the atlas.
float FontAtlas::Measure(const std::string& utf8, int pixelSize, bool bold) {
    float w = 0;
    for (size_t i = 0; i < utf8.size();)
        if (const Glyph* g = Get(NextCodepoint(utf8, i), pixelSize, bold)) w += g->advance;
    return w;
}
