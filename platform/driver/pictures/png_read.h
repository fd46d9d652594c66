// Reading a reference picture (PNG) for the frame checks: libpng on Linux,
// stb_image in the Windows build. Internal to the driver.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vlmr::drive {

// The largest picture read: what a window's client area can be.
constexpr int kMaxPngSide = 32767;
constexpr size_t kMaxPngFileSize = size_t{256} << 20;

// Decodes PNG bytes into 8-bit RGBA, top row first, whatever the file's
// colour type and depth. On failure returns false and sets why ("not a PNG
// file", "damaged PNG data: ...", "larger than ...").
bool decode_png(const uint8_t* data, size_t size, std::vector<uint8_t>& rgba, int& width,
                int& height, std::string& why);

// Reads and decodes the regular file at path; why names what went wrong
// ("cannot open: ...", or decode_png's reason).
bool read_png_file(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height,
                   std::string& why);

}  // namespace vlmr::drive
