// Decoding PNG data with stb_image in the Windows build (see png_read.h).
#include <cstring>
#include <memory>

#include "png_read.h"

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 32767
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace vlmr::drive {

bool decode_png(const uint8_t* data, size_t size, std::vector<uint8_t>& rgba, int& width,
                int& height, std::string& why) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0) {
    why = "not a PNG file";
    return false;
  }
  if (size > static_cast<size_t>(INT32_MAX)) {
    why = "larger than 2 GiB";
    return false;
  }
  // stb_image allocates for the header's size before it reads the data.
  if (!png_header_fits(data, size, why)) return false;
  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
  if (pixels == nullptr) {
    const std::string reason = stbi_failure_reason();
    why = reason == "outofmem" ? "too large to hold in memory" : "damaged PNG data: " + reason;
    return false;
  }
  const std::unique_ptr<stbi_uc, void (*)(void*)> owned(pixels, stbi_image_free);
  width = w;
  height = h;
  rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  // A picture with transparency is laid over black, as a window shows it.
  for (size_t i = 0; i < rgba.size(); i += 4) {
    const unsigned a = rgba[i + 3];
    for (int c = 0; c < 3; ++c) rgba[i + c] = static_cast<uint8_t>((rgba[i + c] * a + 127) / 255);
    rgba[i + 3] = 255;
  }
  return true;
}

}  // namespace vlmr::drive
