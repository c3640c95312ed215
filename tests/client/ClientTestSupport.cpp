#include "ClientTestSupport.h"

#include <set>

#include "client/PngWriter.h"

int GLTest::DistinctColors(int x0, int y0, int x1, int y1) const {
    std::set<uint32_t> seen;
    const int w = target_.width();
    for (int y = std::max(0, y0); y < std::min(y1, target_.height()); ++y)
        for (int x = std::max(0, x0); x < std::min(x1, w); ++x) {
            const uint8_t* p = &pixels_[(static_cast<size_t>(y) * w + x) * 4];
            seen.insert(static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2]);
        }
    return static_cast<int>(seen.size());
}

bool GLTest::SavePng(const char* path) const {
    return PngWriter::WriteBottomUp(path, target_.width(), target_.height(), pixels_);
}
