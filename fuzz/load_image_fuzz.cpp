// LoadImageA on a file of arbitrary bytes: a bitmap, when one comes back,
// describes itself and can be selected, read and deleted.
#include "fuzz_file.h"
#include "vlmr_platform.h"

#include <cstdlib>

// The platform opens (headless) before the first input, so what it keeps for
// the process's lifetime is not taken for a leak of an input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("VELMORA_PLATFORM", "headless", 0);
  GetSystemMetrics(SM_CXSCREEN);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = vlmr_fuzz::input_file().write(data, size);
  auto bitmap = static_cast<HBITMAP>(
      LoadImageA(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  if (!bitmap) return 0;
  BITMAP description{};
  if (GetObjectA(bitmap, sizeof description, &description) == 0) std::abort();
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RGBQUAD table[256];
  GetDIBColorTable(dc, 0, 256, table);
  if (description.bmWidth > 0 && description.bmHeight > 0) {
    GetPixel(dc, description.bmWidth - 1, description.bmHeight - 1);
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  if (!DeleteObject(bitmap)) std::abort();
  return 0;
}
