/*
 * Writes an RGBA picture as a PNG without compressing it. write_png builds the IHDR chunk, puts
 * filter byte 0 before each row, wraps the rows in a zlib stream of stored deflate blocks, and
 * ends with IEND. put_chunk adds each chunk's length and its CRC-32, and zlib_stored appends the
 * Adler-32 checksum that zlib requires.
 */
#include "png_stored.h"

#include <algorithm>
#include <array>
#include <fstream>

namespace bmpcorpus {
namespace {

uint32_t crc32_of(const uint8_t* data, size_t size, uint32_t crc = 0) {
  // The standard CRC-32 table that PNG uses, built once on the first call.
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  // Inverting before and after lets a returned crc be passed back in to continue over more data.
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void put_be32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

// A chunk: length, type, data, and the CRC of type and data.
void put_chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  put_be32(out, uint32_t(data.size()));
  const size_t type_at = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  put_be32(out, crc32_of(out.data() + type_at, out.size() - type_at));
}

// A zlib stream of stored blocks (at most 65535 bytes each) and its Adler-32.
std::vector<uint8_t> zlib_stored(const std::vector<uint8_t>& raw) {
  // The zlib header: deflate with a 32K window and no dictionary. 0x7801 is a multiple of 31, as
  // the check bits require.
  std::vector<uint8_t> z = {0x78, 0x01};
  size_t at = 0;
  // A do-while, so an empty input still yields one final, empty block.
  do {
    const size_t n = std::min<size_t>(raw.size() - at, 65535);
    // The first byte of each block: 1 marks the last one, and the stored type is 0 either way.
    z.push_back(at + n == raw.size() ? 1 : 0);
    z.push_back(uint8_t(n));
    z.push_back(uint8_t(n >> 8));
    z.push_back(uint8_t(~n));
    z.push_back(uint8_t(~n >> 8));
    z.insert(z.end(), raw.begin() + ptrdiff_t(at), raw.begin() + ptrdiff_t(at + n));
    at += n;
  } while (at < raw.size());
  // Adler-32, written big-endian after the blocks.
  uint32_t a = 1, b = 0;
  for (uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  put_be32(z, (b << 16) | a);
  return z;
}

}  // namespace

bool write_png(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  put_be32(header, uint32_t(width));
  put_be32(header, uint32_t(height));
  // rgba must hold width*height*4 bytes, top row first.
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
  put_chunk(out, "IHDR", header);
  std::vector<uint8_t> raw;
  const size_t row = size_t(width) * 4;
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // filter: none
    raw.insert(raw.end(), rgba.begin() + ptrdiff_t(y * row), rgba.begin() + ptrdiff_t((y + 1) * row));
  }
  put_chunk(out, "IDAT", zlib_stored(raw));
  put_chunk(out, "IEND", {});
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
  return bool(file);
}

}  // namespace bmpcorpus
