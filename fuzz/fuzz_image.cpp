// Any bytes the image folder may serve go through the decoder the promo downloads use.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/ImageDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto r = ImageDecoder::Decode(std::as_bytes(std::span(data, size)), true);
    if (r && (r.texture->width > ImageDecoder::kMaxSide || r.texture->height > ImageDecoder::kMaxSide)) __builtin_trap();
    return 0;
}
