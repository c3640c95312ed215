/*
 * Feeds byte strings to ImageDecoder::Decode and checks the fault, size and pixels that come back.
 * A table holds sound images, images over the caps, damaged ones and data that is no image; some
 * of the damaged ones are cut from the sound ones. One loop runs the table, and a second test
 * compares pixels with their source and checks the result when pixels are not kept.
 */
#include "platform/ImageDecoder.h"

#include <gtest/gtest.h>

#include "TestImages.h"

namespace {
using Fault = ImageDecoder::Fault;
namespace ti = test_images;

struct Case {
    const char* name;
    std::string bytes;
    Fault fault;
    // Left at 0 for refused images; the loop moves on before reading them.
    int width = 0, height = 0;
};

std::vector<Case> Cases() {
    const std::string jpeg = ti::Jpeg(64, 40);
    const std::string png = ti::Png(30, 20);
    std::string padded = jpeg;
    // Zero bytes after a sound JPEG bring it to one byte over the limit. The same image decodes in
    // the first case, so only the byte count can cause TooLarge.
    padded.resize(ImageDecoder::kMaxBytes + 1, '\0');
    return {
        {"jpeg", jpeg, Fault::None, 64, 40},
        {"png", png, Fault::None, 30, 20},
        {"largest side allowed", ti::Png(4096, 1), Fault::None, 4096, 1},
        {"jpeg one pixel too wide", ti::Jpeg(4097, 2), Fault::TooLarge},
        {"png one pixel too tall", ti::Png(1, 4097), Fault::TooLarge},
        {"png bomb claiming 60000 squared", ti::PngClaiming(60000, 60000), Fault::TooLarge},
        {"jpeg header claiming 65000 squared", ti::JpegClaiming(65000, 65000), Fault::TooLarge},
        {"png whose data is shorter than its header says", ti::PngClaiming(2000, 2000), Fault::Broken},
        {"jpeg lying about its size", ti::JpegClaiming(1000, 1000), Fault::Broken},
        {"truncated jpeg", jpeg.substr(0, jpeg.size() / 2), Fault::Broken},
        {"truncated png", png.substr(0, png.size() - 20), Fault::Broken},
        {"png signature only", png.substr(0, 8), Fault::Broken},
        {"over 8 MiB", padded, Fault::TooLarge},
        {"html error page", "<html><body>404</body></html>", Fault::NotAnImage},
        {"empty body", "", Fault::NotAnImage},
        {"gif", "GIF89a\x01\x00\x01\x00", Fault::NotAnImage},
    };
}

TEST(ImageDecoderTest, DecodesByContentAndRefusesWhatIsNotAWholeImageWithinTheCaps) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        const auto r = ImageDecoder::Decode(c.bytes, true);
        EXPECT_EQ(r.fault, c.fault);
        // The result must convert to true exactly when there is no fault, as callers test it
        // before they use texture.
        ASSERT_EQ(static_cast<bool>(r), c.fault == Fault::None);
        if (!r) continue;
        EXPECT_EQ(r.texture->width, c.width);
        EXPECT_EQ(r.texture->height, c.height);
        // Four values for each pixel: 64 by 40 needs 10240. The cast comes first so that the whole
        // product is computed as size_t.
        EXPECT_EQ(r.texture->pixels.size(), static_cast<size_t>(c.width) * c.height * 4);
    }
}

TEST(ImageDecoderTest, PixelsMatchTheSourceAndHeadlessKeepsOnlyTheSize) {
    const auto kept = ImageDecoder::Decode(ti::Png(8, 8), true);
    ASSERT_TRUE(kept);
    const auto source = ti::Gradient(8, 8);
    // PNG is lossless, so the pixels can be compared exactly. JPEG is not, so the check below
    // looks only at its size.
    EXPECT_EQ(kept.texture->pixels, source);

    const auto dropped = ImageDecoder::Decode(ti::Jpeg(8, 8), false);
    ASSERT_TRUE(dropped);
    EXPECT_EQ(dropped.texture->width, 8);
    EXPECT_TRUE(dropped.texture->pixels.empty());
}
}  // namespace
