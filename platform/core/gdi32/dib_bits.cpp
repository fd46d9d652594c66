// GetDIBits: a bitmap's pixels copied out in a format the caller names, here
// 24 or 32 bits per pixel BI_RGB, bottom-up or top-down as its header says.
#include "core.h"

#include <algorithm>
#include <cstring>


int GetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info,
              UINT usage) {
  vlmr::Bitmap* bm = vlmr::find<vlmr::Bitmap>(bitmap);
  if (!bm || !info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) return 0;
  if (usage != DIB_RGB_COLORS) return 0;
  BITMAPINFOHEADER& h = info->bmiHeader;
  if (bits == nullptr) {
    // Asked for the format: the bitmap's own size, as 32-bit RGB.
    if (h.biBitCount != 0) return bm->height;
    h.biWidth = bm->width;
    h.biHeight = bm->height;
    h.biPlanes = 1;
    h.biBitCount = 32;
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(bm->width) * 4u * static_cast<DWORD>(bm->height);
    return bm->height;
  }
  if (h.biCompression != BI_RGB || (h.biBitCount != 24 && h.biBitCount != 32)) return 0;
  if (h.biWidth != bm->width || h.biHeight == 0) return 0;
  const bool top_down = h.biHeight < 0;
  const int height = std::min(bm->height, top_down ? -h.biHeight : h.biHeight);
  if (start >= static_cast<UINT>(height)) return 0;
  const int count = static_cast<int>(std::min<UINT>(lines, static_cast<UINT>(height) - start));
  const int bytes = h.biBitCount / 8;
  const size_t stride = (static_cast<size_t>(bm->width) * bytes + 3) & ~size_t{3};
  auto* out = static_cast<uint8_t*>(bits);
  for (int line = 0; line < count; ++line) {
    // Scan line `start + line` of the destination, counted from its first row
    // in memory: the bottom row of a bottom-up picture.
    const int scan = static_cast<int>(start) + line;
    const int y = top_down ? scan : height - 1 - scan;
    uint8_t* row = out + static_cast<size_t>(line) * stride;
    std::memset(row, 0, stride);
    for (int x = 0; x < bm->width; ++x) {
      const uint32_t rgb = bm->pixel(x, y);
      uint8_t* p = row + static_cast<size_t>(x) * bytes;
      p[0] = static_cast<uint8_t>(rgb);
      p[1] = static_cast<uint8_t>(rgb >> 8);
      p[2] = static_cast<uint8_t>(rgb >> 16);
    }
  }
  return count;
}
