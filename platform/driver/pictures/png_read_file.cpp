// Reading a reference picture's file (see png_read.h); the decoding is the
// build's own (png_read_libpng.cpp, png_read_stb.cpp).
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>

#include "png_read.h"

namespace vlmr::drive {
namespace {

uint32_t png_be32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// Channels of a PNG colour type: grey, RGB, palette index, grey and alpha,
// RGBA; 0 for a type the format does not have.
unsigned png_channels(uint8_t colour_type) {
  switch (colour_type) {
    case 0: return 1;
    case 2: return 3;
    case 3: return 1;
    case 4: return 2;
    case 6: return 4;
    default: return 0;
  }
}

// Deflate's largest expansion: a 258-byte match in two bits.
constexpr uint64_t kDeflateMaxRatio = 1032;

}  // namespace

bool png_header_fits(const uint8_t* data, size_t size, std::string& why) {
  if (size < 8) return true;
  // Signature, then the header chunk: length 13, "IHDR", width, height,
  // bit depth, colour type.
  const bool header = size >= 8 + 8 + 10 && png_be32(data + 8) == 13 &&
                      std::memcmp(data + 12, "IHDR", 4) == 0;
  const uint32_t width = header ? png_be32(data + 16) : 0;
  const uint32_t height = header ? png_be32(data + 20) : 0;
  const unsigned depth = header ? data[24] : 0, channels = header ? png_channels(data[25]) : 0;
  if (width > kMaxPngSide || height > kMaxPngSide) {
    why = "larger than " + std::to_string(kMaxPngSide) + " pixels a side";
    return false;
  }
  // Every pixel's bits are in the compressed stream, whatever the filters
  // and interlacing add.
  const uint64_t pixel_bytes = (uint64_t{width} * height * channels * depth + 7) / 8;
  if (depth <= 16 && pixel_bytes > kDeflateMaxRatio * size) {
    why = "damaged PNG data: its header's " + std::to_string(width) + "x" +
          std::to_string(height) + " pixels cannot be held in " + std::to_string(size) +
          " bytes";
    return false;
  }
  // A chunk's length is a claim too: a reader may set aside that much for its
  // data (stb_image does, up to 2 GiB for one data chunk) before reading it.
  for (size_t at = 8; size - at >= 8;) {
    const uint32_t length = png_be32(data + at);
    if (size - at < 12 || length > size - at - 12) {
      why = "damaged PNG data: a chunk of " + std::to_string(length) +
            " bytes runs past the end of the file";
      return false;
    }
    if (std::memcmp(data + at + 4, "IEND", 4) == 0) break;
    at += 12 + size_t{length};
  }
  return true;
}

bool read_png_file(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height,
                   std::string& why) {
  std::error_code ec;
  const auto kind = std::filesystem::status(path, ec).type();
  if (kind == std::filesystem::file_type::not_found) {
    why = "cannot open: " + std::string(std::strerror(ENOENT));
    return false;
  }
  // A FIFO or device is never opened: it could block or never end.
  if (kind != std::filesystem::file_type::regular) {
    why = "cannot open: not a regular file";
    return false;
  }
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    why = "cannot open: " + ec.message();
    return false;
  }
  if (size > kMaxPngFileSize) {
    why = "larger than " + std::to_string(kMaxPngFileSize >> 20) + " MiB";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = "cannot open: " + std::string(std::strerror(errno));
    return false;
  }
  // The caller names the file: an allocation that fails is its refusal,
  // not an exception that ends the run (or the thread reading ahead).
  try {
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return decode_png(bytes.data(), bytes.size(), rgba, width, height, why);
  } catch (const std::bad_alloc&) {
    rgba = {};
    why = "too large to hold in memory";
    return false;
  }
}

}  // namespace vlmr::drive
