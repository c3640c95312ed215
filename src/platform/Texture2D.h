#pragma once
#include <cstdint>
#include <vector>

// A decoded picture. Pixels are RGBA, rows top to bottom; headless runs drop them and keep
// the size, since nothing there draws.
class Texture2D {
public:
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    // The client sets this before anything downloads so that pictures can be uploaded.
    static inline bool keepPixels = false;
};
