#pragma once
#include <cstdint>
#include <vector>

// An offscreen colour + depth target for screenshots, tests and benchmarks.
class Framebuffer {
public:
    Framebuffer() = default;
    ~Framebuffer();
    Framebuffer(const Framebuffer&) = delete;
    Framebuffer& operator=(const Framebuffer&) = delete;

    bool Create(int width, int height);
    void Bind() const;
    static void BindDefault();
    // RGBA rows, bottom-up.
    std::vector<uint8_t> ReadPixels() const;
    int width() const { return width_; }
    int height() const { return height_; }

private:
    void Release();
    unsigned fbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};
