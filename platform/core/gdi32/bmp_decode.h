// Room gdi32: device contexts and painting (device_contexts.cpp), bitmaps
// and DIB sections (bitmaps.cpp), regions on pixman (regions.cpp), palettes,
// the object table's GDI side (objects.cpp), logical fonts (fonts.cpp), and
// BMP files (this decoder).
//
// Decoder for Windows/OS2 .bmp files, used by the platform layer to load
// bitmaps from disk (LoadImage, CreateDIBSection from files).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <vector>

namespace vlmr::bmp {

// Compression codes as stored in the info header.
inline constexpr uint32_t kRgb = 0;
inline constexpr uint32_t kRle8 = 1;
inline constexpr uint32_t kRle4 = 2;
inline constexpr uint32_t kBitfields = 3;
inline constexpr uint32_t kAlphaBitfields = 6;

struct Image {
  int32_t width = 0;             // pixels, > 0
  int32_t height = 0;            // pixels, > 0 (absolute value)
  bool top_down = false;         // file stored its top row first (negative height)
  uint16_t bits_per_pixel = 0;   // as the file says: 1, 4, 8, 16, 24, 32
  int32_t stride = 0;            // bytes per row in `bits`, ((width*bpp+31)/32)*4
  // Pixel rows in the file's row order and layout: padded rows, B,G,R for
  // 24-bit, little-endian words for 16/32-bit. RLE files are expanded to
  // 4 or 8 bits per pixel, bottom-up.
  std::vector<uint8_t> bits;
  // Colour table as 0x00RRGGBB, as many entries as the file defines (at
  // most 2^bpp); empty above 8 bits per pixel.
  std::vector<uint32_t> palette;
  // Channel masks for 16/32 bpp (defaults 5-5-5 and 8-8-8; alpha only when
  // the file gives one).
  uint32_t red_mask = 0, green_mask = 0, blue_mask = 0, alpha_mask = 0;
  uint32_t compression = 0;      // as read: kRgb, kRle8, kRle4, kBitfields, kAlphaBitfields
  uint32_t pixel_offset = 0;     // where the pixel data starts in the file

  bool rle() const { return compression == kRle8 || compression == kRle4; }
  // Size of the expanded pixel rows: stride * height, at most 1 GiB.
  size_t row_bytes() const { return size_t(stride) * size_t(height); }
};

// No header, colour table or mask set that parse_headers() reads lies past
// this many bytes from the start of the file.
inline constexpr size_t kMaxHeadBytes = 14 + 124 + 16 + 256 * 4;

// Reads the headers, masks and colour table from the first `head_size` bytes
// of a file of `file_size` bytes: everything but the pixels (`bits` stays
// empty). Refuses what decode() refuses, except that only the size of the
// pixel data is checked against the file, not the data itself.
std::optional<Image> parse_headers(const uint8_t* head, size_t head_size, uint64_t file_size);

// Decodes a whole .bmp file held in memory. Returns nullopt for anything it
// cannot decode faithfully (bad magic, unknown header, unsupported format,
// truncated data, absurd sizes). Never reads outside [data, data+size).
std::optional<Image> decode(const uint8_t* data, size_t size);

// decode() of a file, reading only what its headers say it holds. A name
// that is not a regular file is refused like a missing one.
std::optional<Image> decode_file(const char* path);

// Decodes the pixel rows of the regular file `path` straight into storage
// that `alloc(bytes, zeroed)` returns: zero-filled when `zeroed` (RLE files,
// whose stream need not set every pixel), else uninitialised; nullptr
// refuses the file. `header` receives the image's description. False when
// the file cannot be read or decoded.
template <class Alloc>
bool decode_file_into(const char* path, Image& header, Alloc&& alloc);

// The picture as 0xAARRGGBB, top row first, width*height entries. Alpha is
// 255 unless the image has an alpha mask. Palette indices past the end of
// the colour table use entry 0.
std::vector<uint32_t> to_argb32(const Image& img);

namespace detail {
// The non-template part of decode_file_into(): opens and parses, then reads
// into what `alloc` gave.
using AllocFn = uint8_t* (*)(void* context, size_t bytes, bool zeroed);
bool decode_file_into(const char* path, Image& header, AllocFn alloc, void* context);
}  // namespace detail

template <class Alloc>
bool decode_file_into(const char* path, Image& header, Alloc&& alloc) {
  return detail::decode_file_into(
      path, header,
      [](void* context, size_t bytes, bool zeroed) -> uint8_t* {
        return (*static_cast<std::remove_reference_t<Alloc>*>(context))(bytes, zeroed);
      },
      &alloc);
}

}  // namespace vlmr::bmp
