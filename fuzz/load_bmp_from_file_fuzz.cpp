// LOADBMPFROMFILE on a file of arbitrary bytes: a bitmap and its palette, or
// nothing; both can be deleted.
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
  HPALETTE palette = nullptr;
  HBITMAP bitmap = Velmora::LOADBMPFROMFILE(vlmr_fuzz::input_file().write(data, size), palette);
  if (!bitmap) return 0;
  if (!DeleteObject(bitmap)) std::abort();
  if (palette) DeleteObject(palette);
  return 0;
}
