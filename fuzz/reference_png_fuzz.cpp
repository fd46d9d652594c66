// Reference pictures of frame checks on arbitrary bytes: the file is read and
// decoded as a check reads it, and whatever decodes is a whole opaque RGBA
// picture within the size limit that compares equal with itself.
//
// The chunks' checksums are made right first: a mutation almost always
// breaks one, and libpng would stop at it before decoding anything. The same
// bytes then go through the Windows build's decoder (stb_image), compiled
// into this target under another name: libpng is the system's and not
// instrumented, so it is stb_image's coverage that steers the fuzzing through
// the format's chunks and compressed data, and libpng decodes what it finds.
#include <zlib.h>

#include <cstdlib>

#include "expect.h"
#include "fuzz_file.h"
#include "png_read.h"

namespace vlmr::drive {
// png_read_stb.cpp's decode_png (see fuzz/CMakeLists.txt).
bool stb_decode_png(const uint8_t* data, size_t size, std::vector<uint8_t>& rgba, int& width,
                    int& height, std::string& why);
}  // namespace vlmr::drive

namespace {

uint32_t be32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// Rewrites the checksum of every whole chunk after the signature.
void fix_checksums(std::vector<uint8_t>& png) {
  size_t at = 8;
  while (at + 12 <= png.size()) {
    const uint32_t length = be32(&png[at]);
    if (length > png.size() - at - 12) break;
    const uint32_t crc = static_cast<uint32_t>(crc32(0, &png[at + 4], length + 4));
    uint8_t* out = &png[at + 8 + length];
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    at += 12 + size_t{length};
  }
}

// What a decoder gives back must be a whole opaque picture within the limit.
void check_picture(const std::vector<uint8_t>& rgba, int width, int height) {
  if (width < 1 || height < 1 || width > vlmr::drive::kMaxPngSide ||
      height > vlmr::drive::kMaxPngSide ||
      rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    std::abort();
  }
  for (size_t i = 3; i < rgba.size(); i += 4) {
    if (rgba[i] != 255) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> png(data, data + size);
  fix_checksums(png);

  const char* path = vlmr_fuzz::input_file().write(png.data(), png.size());
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  std::string why;
  const bool read = vlmr::drive::read_png_file(path, rgba, width, height, why);
  if (!read && why.empty()) std::abort();  // a refusal says why
  if (read) {
    check_picture(rgba, width, height);
    if (!vlmr::drive::compare_frames(rgba.data(), rgba.data(), width, height,
                                     vlmr::Tolerance{0, 0, 0})
             .passed) {
      std::abort();
    }
  }

  std::vector<uint8_t> stb_rgba;
  int stb_width = 0, stb_height = 0;
  std::string stb_why;
  if (vlmr::drive::stb_decode_png(png.data(), png.size(), stb_rgba, stb_width, stb_height,
                                  stb_why)) {
    check_picture(stb_rgba, stb_width, stb_height);
    // Both read the one header chunk: where both decode, the sizes agree.
    if (read && (stb_width != width || stb_height != height)) std::abort();
  } else if (stb_why.empty()) {
    std::abort();
  }
  return 0;
}
