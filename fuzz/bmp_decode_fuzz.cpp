// The BMP decoder on arbitrary bytes: whatever it accepts must convert to
// ARGB pixels of the size it reports.
#include "bmp_decode.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto image = vlmr::bmp::decode(data, size);
  if (!image) return 0;
  const auto pixels = vlmr::bmp::to_argb32(*image);
  if (pixels.size() != size_t(image->width) * size_t(image->height)) std::abort();
  return 0;
}
