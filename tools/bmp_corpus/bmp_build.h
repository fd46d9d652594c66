// Building BMP files of every layout the platform's decoder reads, together
// with the picture each must decode to: the builder chooses the pixels, so it
// knows them.
#pragma once

#include <cstdint>
#include <vector>

namespace bmpcorpus {

// Info header sizes.
inline constexpr uint32_t kCore = 12, kInfo = 40, kV4 = 108, kV5 = 124;
// Compression codes.
inline constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3;

struct Layout {
  uint32_t header = kInfo;
  uint16_t bpp = 24;
  uint32_t compression = kRgb;
  int32_t width = 13;  // odd, so every depth but 32 pads its rows
  int32_t height = 6;
  bool top_down = false;
  // Colour table entries written (and named in biClrUsed) for 1-8 bits;
  // 0 writes the full 2^bpp. More than 2^bpp writes a long table whose extra
  // entries no pixel uses; fewer, a short one whose entries all pixels stay within.
  uint32_t palette = 0;
  // Red, green, blue and alpha masks for BI_BITFIELDS (or the alpha mask of a
  // v4/v5 header); zero for the BI_RGB defaults.
  uint32_t masks[4] = {0, 0, 0, 0};
  // RLE only: a delta that skips pixels and an early end of line and of
  // bitmap, whose pixels take colour table entry 0.
  bool rle_skips = false;
};

struct Built {
  std::vector<uint8_t> file;
  std::vector<uint32_t> argb;  // the decoded picture, 0xAARRGGBB, top row first
};

Built build_bmp(const Layout& layout);

}  // namespace bmpcorpus
