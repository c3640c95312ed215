/*
 * Makes JPEG and PNG byte strings in memory, so tests need no picture files. Jpeg and Png encode
 * the same RGBA gradient with the real libraries. PngClaiming assembles a file chunk by chunk and
 * JpegClaiming patches an encoded one, so that the header can state a size the data does not have.
 */
#pragma once
#include <png.h>
#include <turbojpeg.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

// Small encoded pictures for decoder and download tests, made on the spot.
namespace test_images {

inline std::vector<unsigned char> Gradient(int w, int h) {
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            // Scales the column to 0..255: a width of 3 gives 0, 127 and 255. The divisor falls
            // back to 1 so that a width of 1 does not divide by zero.
            p[0] = static_cast<unsigned char>(x * 255 / (w > 1 ? w - 1 : 1));
            p[1] = static_cast<unsigned char>(y * 255 / (h > 1 ? h - 1 : 1));
            p[2] = 96;
            p[3] = 255;
        }
    return rgba;
}

inline std::string Jpeg(int w, int h, int quality = 85) {
    auto rgba = Gradient(w, h);
    tjhandle tj = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    tjCompress2(tj, rgba.data(), w, 0, h, TJPF_RGBA, &out, &size, TJSAMP_420, quality, 0);
    // The bytes are copied out first because the library allocated the buffer and tjFree releases
    // it.
    std::string bytes(reinterpret_cast<char*>(out), size);
    tjFree(out);
    tjDestroy(tj);
    return bytes;
}

inline std::string Png(int w, int h) {
    auto rgba = Gradient(w, h);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer the call only reports the size needed; the second call writes.
    png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
    std::string bytes(size, '\0');
    png_image_write_to_memory(&image, bytes.data(), &size, 0, rgba.data(), 0, nullptr);
    bytes.resize(size);
    return bytes;
}

inline void PutBE32(std::string& s, uint32_t v) {
    for (int i = 3; i >= 0; --i) s.push_back(static_cast<char>(v >> (i * 8) & 0xFF));
}

inline void Chunk(std::string& s, const char* type, const std::string& data) {
    PutBE32(s, static_cast<uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    s += body;
    // The length counts the data alone, while the CRC covers the type as well, as PNG requires.
    PutBE32(s, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
}

// A well-formed PNG header that claims w x h pixels, followed by a small IDAT of zeros that
// inflates far beyond its size: the shape of a decompression bomb.
inline std::string PngClaiming(uint32_t w, uint32_t h) {
    std::string s = "\x89PNG\r\n\x1a\n";
    std::string ihdr;
    PutBE32(ihdr, w);
    PutBE32(ihdr, h);
    // The explicit length 5 keeps the zero bytes, at which a plain C string would end.
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);
    Chunk(s, "IHDR", ihdr);
    std::string zeros(1 << 20, '\0');
    uLongf packedSize = compressBound(zeros.size());
    std::string packed(packedSize, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(zeros.data()),
              zeros.size(), 9);
    packed.resize(packedSize);
    Chunk(s, "IDAT", packed);
    Chunk(s, "IEND", "");
    return s;
}

// A real JPEG whose frame header is rewritten to claim w x h pixels.
inline std::string JpegClaiming(uint16_t w, uint16_t h) {
    std::string s = Jpeg(16, 16);
    for (size_t i = 2; i + 8 < s.size(); ++i) {
        if (static_cast<unsigned char>(s[i]) == 0xFF && static_cast<unsigned char>(s[i + 1]) == 0xC0) {
            // From the 0xFF on come two marker bytes, two of length and one of precision, so the
            // height sits at +5 and the width at +7, high byte first.
            s[i + 5] = static_cast<char>(h >> 8);
            s[i + 6] = static_cast<char>(h & 0xFF);
            s[i + 7] = static_cast<char>(w >> 8);
            s[i + 8] = static_cast<char>(w & 0xFF);
            break;
        }
    }
    return s;
}

}  // namespace test_images
