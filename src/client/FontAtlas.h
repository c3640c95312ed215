#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

// Glyphs of DejaVu Sans (regular and bold) rendered by FreeType on demand into one
// single-channel texture. The font files are found on the system or named by ZELVO_FONT
// (regular) and ZELVO_FONT_BOLD.
class FontAtlas {
public:
    struct Glyph {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        int width = 0, height = 0;  // pixels
        int left = 0, top = 0;      // bearing from the pen position on the baseline
        float advance = 0;
    };
    struct Metrics {
        float ascender = 0, descender = 0, lineHeight = 0;
    };

    FontAtlas();
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // False (and the reason in error()) when FreeType or the font cannot be loaded.
    bool Init();
    const std::string& error() const { return error_; }
    // nullptr for a glyph that does not fit even an empty atlas. A full atlas is cleared,
    // after onBeforeClear has drawn what was batched with the old contents.
    const Glyph* Get(uint32_t codepoint, int pixelSize, bool bold);
    std::function<void()> onBeforeClear;
    Metrics MetricsFor(int pixelSize, bool bold);
    // Width of one line of UTF-8 text.
    float Measure(const std::string& utf8, int pixelSize, bool bold);
    unsigned texture() const { return texture_; }

    static std::string FindFont(bool bold);
    // Next code point of UTF-8 text at i, advancing i; U+FFFD for a broken sequence.
    static uint32_t NextCodepoint(const std::string& s, size_t& i);

private:
    void Clear();
    bool SetSize(int pixelSize, bool bold);

    void* library_ = nullptr;
    void* faces_[2] = {nullptr, nullptr};
    unsigned texture_ = 0;
    int size_ = 1024;
    int penX_ = 1, penY_ = 1, rowHeight_ = 0;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    std::vector<uint8_t> scratch_;
    std::string error_;
};
