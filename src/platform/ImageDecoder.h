#pragma once
#include <cstddef>
#include <memory>
#include <span>
#include <string_view>

#include "platform/Texture2D.h"

// Turns downloaded bytes into a picture. The format is told by the bytes, never by the name;
// anything above the caps is refused before a pixel is allocated.
class ImageDecoder {
public:
    static constexpr std::size_t kMaxBytes = 8u << 20;
    static constexpr int kMaxSide = 4096;

    enum class Fault { None, NotAnImage, TooLarge, Broken };

    struct Result {
        std::shared_ptr<Texture2D> texture;
        Fault fault = Fault::None;
        explicit operator bool() const { return texture != nullptr; }
    };

    static Result Decode(std::span<const std::byte> bytes, bool keepPixels = Texture2D::keepPixels);
    static Result Decode(std::string_view bytes, bool keepPixels = Texture2D::keepPixels);
    // "not an image", "too large", "damaged image".
    static std::string_view FaultText(Fault fault);
};
