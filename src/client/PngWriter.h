#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Writes RGBA pixels as an opaque PNG.
namespace PngWriter {
// Rows are bottom-up as GL reads them; false when the file cannot be written.
bool WriteBottomUp(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
}  // namespace PngWriter
