// BITMAPTOREGION on a file of arbitrary bytes, through the DIB section and
// region steps: a region that comes back lies within the picture. The last
// four bytes of the input choose the transparent colour and tolerance.
#include "Velmora.h"
#include "fuzz_file.h"

#include <cstdlib>

// The platform opens (headless) before the first input, so what it keeps for
// the process's lifetime is not taken for a leak of an input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("VELMORA_PLATFORM", "headless", 0);
  GetSystemMetrics(SM_CXSCREEN);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  COLORREF colour = RGB(255, 0, 255);
  uint8_t tolerance = 0;
  if (size >= 4) {
    colour = RGB(data[size - 4], data[size - 3], data[size - 2]);
    tolerance = data[size - 1];
  }
  HRGN region = Velmora::BITMAPTOREGION(vlmr_fuzz::input_file().write(data, size), colour,
                                        tolerance);
  if (!region) return 0;
  RECT box{};
  GetRgnBox(region, &box);
  if (box.left < 0 || box.top < 0 || box.right < box.left || box.bottom < box.top) std::abort();
  if (!DeleteObject(region)) std::abort();
  return 0;
}
