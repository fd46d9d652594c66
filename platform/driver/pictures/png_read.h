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

// Checks the sizes a PNG file claims before anything is allocated for them:
// a picture larger than kMaxPngSide a side, one whose pixels `size` bytes
// cannot hold even at deflate's largest compression (1032 to 1), or a chunk
// (up to IEND) whose length runs past the end of the data is refused with why
// set. Anything else wrong is left for the decoder to refuse in its words.
bool png_header_fits(const uint8_t* data, size_t size, std::string& why);

// Decodes PNG bytes into 8-bit RGBA, top row first, whatever the file's
// colour type and depth. On failure returns false and sets why ("not a PNG
// file", "damaged PNG data: ...", "larger than ...").
bool decode_png(const uint8_t* data, size_t size, std::vector<uint8_t>& rgba, int& width,
                int& height, std::string& why);

// Reads and decodes the regular file at path; why names what went wrong
// ("cannot open: ...", "too large to hold in memory", or decode_png's
// reason). A failed allocation is such a refusal, never an exception.
bool read_png_file(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height,
                   std::string& why);

}  // namespace vlmr::drive
