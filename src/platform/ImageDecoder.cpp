/*
 * Decodes JPEG or PNG bytes into a Texture2D with four bytes a pixel, or says why it could not.
 * Decode checks the size and the first bytes, then hands over to turbojpeg or libpng. Both paths
 * read the header first, so the sides are checked before pixel memory is taken. No state is kept
 * between calls.
 */
#include "platform/ImageDecoder.h"

#include <png.h>
#include <turbojpeg.h>

#include <cstring>

namespace {
using Fault = ImageDecoder::Fault;
using Result = ImageDecoder::Result;

bool StartsWith(std::span<const std::byte> bytes, std::span<const unsigned char> magic) {
    return bytes.size() >= magic.size() && std::memcmp(bytes.data(), magic.data(), magic.size()) == 0;
}

bool SideFits(int w, int h) {
    return w > 0 && h > 0 && w <= ImageDecoder::kMaxSide && h <= ImageDecoder::kMaxSide;
}

Result Failed(Fault fault) { return {nullptr, fault}; }

Result DecodeJpeg(std::span<const std::byte> bytes, bool keepPixels) {
    tjhandle tj = tjInitDecompress();
    if (!tj) return Failed(Fault::Broken);
    auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto size = static_cast<unsigned long>(bytes.size());
    int w = 0, h = 0, subsampling = 0, colorspace = 0;
    Result out;
    if (tjDecompressHeader3(tj, data, size, &w, &h, &subsampling, &colorspace) != 0) {
        out = Failed(Fault::Broken);
    } else if (!SideFits(w, h)) {
        out = Failed(Fault::TooLarge);
    } else {
        auto tex = std::make_shared<Texture2D>();
        tex->width = w;
        tex->height = h;
        // The width is widened before multiplying, so the product is computed as size_t; the
        // largest picture takes 4096 * 4096 * 4 = 67108864 bytes.
        tex->pixels.resize(static_cast<std::size_t>(w) * h * 4);
        // Any warning counts: a truncated body decodes as grey rows otherwise. Progressive
        // files with endless scans are a known way to burn time, hence the scan limit.
        const int flags = TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;
        if (tjDecompress2(tj, data, size, tex->pixels.data(), w, 0, h, TJPF_RGBA, flags) != 0) {
            out = Failed(Fault::Broken);
        } else {
            // The body is decoded even if the pixels are not wanted, so damage is still reported;
            // width and height stay set.
            if (!keepPixels) tex->pixels = {};
            out.texture = std::move(tex);
        }
    }
    // Every branch above ends up here, which is why they set out instead of returning.
    tjDestroy(tj);
    return out;
}

Result DecodePng(std::span<const std::byte> bytes, bool keepPixels) {
    png_image image;
    // libpng needs opaque null and the version set before the read begins.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return Failed(Fault::Broken);
    if (!SideFits(static_cast<int>(image.width), static_cast<int>(image.height))) {
        // A started read holds memory until it is finished or freed.
        png_image_free(&image);
        return Failed(Fault::TooLarge);
    }
    // Set before PNG_IMAGE_SIZE, which depends on it; it makes libpng convert whatever the file
    // holds to 8-bit RGBA.
    image.format = PNG_FORMAT_RGBA;
    auto tex = std::make_shared<Texture2D>();
    tex->width = static_cast<int>(image.width);
    tex->height = static_cast<int>(image.height);
    tex->pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, tex->pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return Failed(Fault::Broken);
    }
    if (!keepPixels) tex->pixels = {};
    return {std::move(tex), Fault::None};
}
}  // namespace

Result ImageDecoder::Decode(std::span<const std::byte> bytes, bool keepPixels) {
    static constexpr unsigned char kJpeg[] = {0xFF, 0xD8, 0xFF};
    static constexpr unsigned char kPng[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    const bool jpeg = StartsWith(bytes, kJpeg);
    const bool png = StartsWith(bytes, kPng);
    // Tested before the format, so oversized bytes of any kind give TooLarge. Empty input matches
    // neither signature and gives NotAnImage.
    if (bytes.size() > kMaxBytes) return Failed(Fault::TooLarge);
    if (!jpeg && !png) return Failed(Fault::NotAnImage);
    return jpeg ? DecodeJpeg(bytes, keepPixels) : DecodePng(bytes, keepPixels);
}

Result ImageDecoder::Decode(std::string_view bytes, bool keepPixels) {
    return Decode(std::as_bytes(std::span(bytes.data(), bytes.size())), keepPixels);
}

std::string_view ImageDecoder::FaultText(Fault fault) {
    switch (fault) {
        case Fault::None: return "";
        case Fault::NotAnImage: return "not an image";
        case Fault::TooLarge: return "too large";
        case Fault::Broken: return "damaged image";
    }
    return "";
}
