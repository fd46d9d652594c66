// Writing RGBA pictures as PNG files without a compression library: the
// image data goes into stored (uncompressed) deflate blocks, which every PNG
// reader takes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bmpcorpus {

// Writes `rgba` (width * height * 4 bytes, top row first) as an 8-bit RGBA
// PNG. False if the file cannot be written.
bool write_png(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace bmpcorpus
