// Decoding PNG data with libpng's simplified API (see png_read.h).
#include <png.h>

#include <cstring>

#include "png_read.h"

namespace vlmr::drive {

bool decode_png(const uint8_t* data, size_t size, std::vector<uint8_t>& rgba, int& width,
                int& height, std::string& why) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0) {
    why = "not a PNG file";
    return false;
  }
  if (!png_header_fits(data, size, why)) return false;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) {
    why = std::string("damaged PNG data: ") + image.message;
    png_image_free(&image);
    return false;
  }
  if (image.width == 0 || image.height == 0 || image.width > kMaxPngSide ||
      image.height > kMaxPngSide) {
    why = "larger than " + std::to_string(kMaxPngSide) + " pixels a side";
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  try {
    rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
  } catch (...) {
    png_image_free(&image);
    throw;
  }
  if (!png_image_finish_read(&image, nullptr, rgba.data(), width * 4, nullptr)) {
    why = std::string("damaged PNG data: ") + image.message;
    png_image_free(&image);
    rgba.clear();
    return false;
  }
  // A picture with transparency is laid over black, as a window shows it.
  for (size_t i = 0; i < rgba.size(); i += 4) {
    const unsigned a = rgba[i + 3];
    if (a == 255) continue;  // opaque, as every frame written is: nothing to lay over
    for (int c = 0; c < 3; ++c) rgba[i + c] = static_cast<uint8_t>((rgba[i + c] * a + 127) / 255);
    rgba[i + 3] = 255;
  }
  return true;
}

}  // namespace vlmr::drive
