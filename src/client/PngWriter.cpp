/*
 * Encodes a bottom-up RGBA buffer as an 8-bit RGB PNG through libpng, writing from the buffer's
 * last row to its first, and reports success only once the file has also been flushed and closed.
 */
#include "client/PngWriter.h"

#include <png.h>

#include <cstdio>
#include <memory>

bool PngWriter::WriteBottomUp(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    // Widening to size_t first keeps the product from overflowing int. A longer buffer is accepted
    // and its excess ignored.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) return false;
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here with a nonzero result, so a failure in any
    // later png call ends in this cleanup; the file closes with its owner.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The frame is opaque; the framebuffer's alpha only records blending.
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
    for (int y = height - 1; y >= 0; --y) {
        const uint8_t* src = &rgba[static_cast<size_t>(y) * width * 4];
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) row[static_cast<size_t>(x) * 3 + c] = src[x * 4 + c];
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // A full disk shows only when the last buffered bytes go out.
    return std::fflush(file.get()) == 0 && !std::ferror(file.get()) && std::fclose(file.release()) == 0;
}
