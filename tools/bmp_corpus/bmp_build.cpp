#include "bmp_build.h"

#include <algorithm>
#include <bit>

namespace bmpcorpus {
namespace {

struct Bytes {
  std::vector<uint8_t> v;
  void u8(uint32_t x) { v.push_back(uint8_t(x)); }
  void u16(uint32_t x) {
    u8(x);
    u8(x >> 8);
  }
  void u32(uint32_t x) {
    u16(x & 0xFFFF);
    u16(x >> 16);
  }
};

uint32_t palette_colour(uint32_t k) {
  return ((k * 67 + 13) & 0xFF) << 16 | ((k * 151 + 71) & 0xFF) << 8 | ((k * 29 + 200) & 0xFF);
}

// Runs of three on the left half of each row, scattered indices on the right,
// so RLE files hold both encoded runs and literal stretches.
uint32_t palette_index(int x, int y, uint32_t entries) {
  return x < 6 ? uint32_t(x / 3 + y) % entries : uint32_t(x * 5 + y * 3) % entries;
}

// A field of `mask` for pixel (x, y) of channel `c`, and its value scaled to
// 0..255, rounded to nearest.
uint32_t field(uint32_t mask, int x, int y, int c) {
  const uint32_t max = mask >> std::countr_zero(mask);
  return uint32_t(x * 37 + y * 59 + c * 101) % (max + 1);
}
uint32_t scaled(uint32_t mask, uint32_t value) {
  const uint64_t max = mask >> std::countr_zero(mask);
  return uint32_t((value * 255 + max / 2) / max);
}

// One RLE-compressed row: encoded runs for repeats, absolute mode for
// stretches of three or more differing pixels.
void rle_row(Bytes& out, const std::vector<uint8_t>& px, bool four) {
  size_t i = 0;
  while (i < px.size()) {
    size_t run = 1;
    while (i + run < px.size() && px[i + run] == px[i] && run < 255) ++run;
    if (run >= 2) {
      out.u8(uint32_t(run));
      out.u8(four ? uint32_t(px[i] << 4 | px[i]) : px[i]);
      i += run;
      continue;
    }
    size_t lit = 1;
    while (i + lit < px.size() && lit < 254 &&
           !(i + lit + 1 < px.size() && px[i + lit] == px[i + lit + 1])) {
      ++lit;
    }
    if (lit < 3) {
      out.u8(1);
      out.u8(four ? uint32_t(px[i] << 4) : px[i]);
      ++i;
      continue;
    }
    out.u8(0);
    out.u8(uint32_t(lit));
    size_t bytes = 0;
    for (size_t k = 0; k < lit; ++bytes) {
      uint32_t b = px[i + k++];
      if (four) b = b << 4 | (k < lit ? px[i + k++] : 0);
      out.u8(b);
    }
    if (bytes & 1) out.u8(0);
    i += lit;
  }
}

}  // namespace

Built build_bmp(const Layout& l) {
  const int w = l.width, h = l.height;
  const bool indexed = l.bpp <= 8;
  const bool rle = l.compression == kRle8 || l.compression == kRle4;
  const uint32_t full = indexed ? 1u << l.bpp : 0;
  const uint32_t table = indexed ? (l.palette ? l.palette : full) : 0;
  const uint32_t used = indexed ? std::min(table, full) : 0;

  uint32_t masks[4] = {l.masks[0], l.masks[1], l.masks[2], l.masks[3]};
  if (l.bpp == 16 && !masks[0]) masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
  if (l.bpp == 32 && !masks[0]) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
  const bool alpha = masks[3] != 0 && l.header >= kV4;

  // The pixels, top row first: raw values as the file stores them, and the
  // colours they decode to.
  Built built;
  std::vector<uint32_t> raw(size_t(w) * size_t(h));
  built.argb.resize(raw.size());
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const size_t at = size_t(y) * size_t(w) + size_t(x);
      if (indexed) {
        raw[at] = palette_index(x, y, used);
        built.argb[at] = 0xFF000000u | palette_colour(raw[at]);
      } else if (l.bpp == 24) {
        raw[at] = uint32_t(x * 37 + y * 59) % 256 << 16 | uint32_t(x * 11 + y * 97) % 256 << 8 |
                  uint32_t(x * 71 + y * 23) % 256;
        built.argb[at] = 0xFF000000u | raw[at];
      } else {
        uint32_t value = 0, argb = alpha ? 0 : 0xFF000000u;
        for (int c = 0; c < 4; ++c) {
          if (!masks[c] || (c == 3 && !alpha)) continue;
          const uint32_t f = field(masks[c], x, y, c);
          value |= f << std::countr_zero(masks[c]);
          argb |= scaled(masks[c], f) << (c == 3 ? 24 : 16 - 8 * c);
        }
        // Bits outside the masks are set, so a reader that takes them for a
        // colour or for alpha shows it.
        uint32_t spare = ~(masks[0] | masks[1] | masks[2] | (alpha ? masks[3] : 0));
        if (l.bpp == 16) spare &= 0xFFFF;
        raw[at] = value | (spare & 0xA5A5A5A5u);
        built.argb[at] = argb;
      }
    }
  }

  // Pixel data in file row order.
  Bytes pixels;
  const size_t stride = (size_t(w) * l.bpp + 31) / 32 * 4;
  if (rle) {
    std::vector<bool> skipped(raw.size(), false);
    for (int fy = 0; fy < h; ++fy) {
      const int y = h - 1 - fy;  // RLE files are bottom-up
      std::vector<uint8_t> row;
      for (int x = 0; x < w; ++x) row.push_back(uint8_t(raw[size_t(y) * size_t(w) + size_t(x)]));
      auto skip = [&](int from, int to) {
        for (int x = from; x < to; ++x) skipped[size_t(y) * size_t(w) + size_t(x)] = true;
      };
      if (l.rle_skips && fy == 1) {  // four pixels, a delta over three, the rest
        rle_row(pixels, {row.begin(), row.begin() + 4}, l.compression == kRle4);
        pixels.u8(0), pixels.u8(2), pixels.u8(3), pixels.u8(0);
        rle_row(pixels, {row.begin() + 7, row.end()}, l.compression == kRle4);
        skip(4, 7);
      } else if (l.rle_skips && fy == 3) {  // half a row, then end of line
        rle_row(pixels, {row.begin(), row.begin() + w / 2}, l.compression == kRle4);
        skip(w / 2, w);
      } else if (l.rle_skips && fy == h - 1) {  // the top row is left out
        skip(0, w);
        continue;
      } else {
        rle_row(pixels, row, l.compression == kRle4);
      }
      if (fy < h - 1) pixels.u8(0), pixels.u8(0);  // end of line
    }
    pixels.u8(0), pixels.u8(1);  // end of bitmap
    for (size_t at = 0; at < raw.size(); ++at)
      if (skipped[at]) built.argb[at] = 0xFF000000u | palette_colour(0);
  } else {
    for (int fy = 0; fy < h; ++fy) {
      const int y = l.top_down ? fy : h - 1 - fy;
      std::vector<uint8_t> row(stride, 0xA5);  // padding that is not zero
      for (int x = 0; x < w; ++x) {
        const uint32_t v = raw[size_t(y) * size_t(w) + size_t(x)];
        if (indexed) {
          const size_t bit = size_t(x) * l.bpp;
          const int shift = int(8 - l.bpp - bit % 8);
          uint8_t& byte = row[bit / 8];
          byte = uint8_t((byte & ~(((1u << l.bpp) - 1) << shift)) | v << shift);
        } else {
          for (int k = 0; k < l.bpp / 8; ++k) row[size_t(x) * l.bpp / 8 + size_t(k)] = uint8_t(v >> (8 * k));
        }
      }
      pixels.v.insert(pixels.v.end(), row.begin(), row.end());
    }
  }

  // Headers, masks and colour table.
  const bool masks_after = l.header == kInfo && l.compression == kBitfields;
  const uint32_t entry = l.header == kCore ? 3 : 4;
  const uint32_t offset = 14 + l.header + (masks_after ? 12 : 0) + table * entry;
  Bytes f;
  f.u8('B'), f.u8('M');
  f.u32(offset + uint32_t(pixels.v.size()));
  f.u32(0);
  f.u32(offset);
  f.u32(l.header);
  if (l.header == kCore) {
    f.u16(uint32_t(w)), f.u16(uint32_t(h)), f.u16(1), f.u16(l.bpp);
  } else {
    f.u32(uint32_t(w));
    f.u32(uint32_t(l.top_down ? -h : h));
    f.u16(1), f.u16(l.bpp);
    f.u32(l.compression);
    f.u32(uint32_t(pixels.v.size()));
    f.u32(2835), f.u32(2835);
    f.u32(indexed && table != full ? table : 0);
    f.u32(0);
    if (l.header >= kV4) {
      // Colour masks only with BI_BITFIELDS; the alpha mask either way.
      for (int c = 0; c < 4; ++c) f.u32(l.compression == kBitfields || c == 3 ? masks[c] : 0);
      f.u32(0x73524742);        // LCS_sRGB: no end points, gamma or profile follow
      f.v.resize(14 + l.header, 0);
    } else if (masks_after) {
      f.u32(masks[0]), f.u32(masks[1]), f.u32(masks[2]);
    }
  }
  for (uint32_t k = 0; k < table; ++k) {
    const uint32_t c = palette_colour(k);
    f.u8(c), f.u8(c >> 8), f.u8(c >> 16);
    if (entry == 4) f.u8(0);
  }
  f.v.insert(f.v.end(), pixels.v.begin(), pixels.v.end());
  built.file = std::move(f.v);
  return built;
}

}  // namespace bmpcorpus
