// auxDIBImageLoadA: the file decoded by LoadImageA (any BMP the platform
// reads), its rows read back as 24-bit RGB with GetDIBits.
#include <windows.h>

#include "gl/glaux.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" AUX_RGBImageRec* auxDIBImageLoadA(const char* fileName) {
  if (fileName == nullptr) return nullptr;
  HBITMAP bitmap = static_cast<HBITMAP>(
      LoadImageA(nullptr, fileName, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  if (bitmap == nullptr) return nullptr;
  BITMAP description{};
  if (GetObjectA(bitmap, sizeof description, &description) == 0 || description.bmWidth <= 0 ||
      description.bmHeight == 0) {
    DeleteObject(bitmap);
    return nullptr;
  }
  const size_t width = static_cast<size_t>(description.bmWidth);
  const size_t height = static_cast<size_t>(std::abs(description.bmHeight));
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = description.bmWidth;
  info.bmiHeader.biHeight = static_cast<LONG>(height);  // bottom row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  const size_t stride = (width * 3 + 3) & ~size_t{3};
  std::vector<unsigned char> rows(stride * height);
  HDC dc = CreateCompatibleDC(nullptr);
  const int copied = GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), rows.data(), &info,
                               DIB_RGB_COLORS);
  DeleteDC(dc);
  DeleteObject(bitmap);
  if (copied != static_cast<int>(height)) return nullptr;

  auto* image = static_cast<AUX_RGBImageRec*>(std::malloc(sizeof(AUX_RGBImageRec)));
  auto* data = static_cast<unsigned char*>(std::malloc(width * height * 3));
  if (image == nullptr || data == nullptr) {
    std::free(image);
    std::free(data);
    return nullptr;
  }
  for (size_t y = 0; y < height; ++y) {
    const unsigned char* in = rows.data() + y * stride;
    unsigned char* out = data + y * width * 3;
    for (size_t x = 0; x < width; ++x) {  // BGR to RGB
      out[3 * x] = in[3 * x + 2];
      out[3 * x + 1] = in[3 * x + 1];
      out[3 * x + 2] = in[3 * x];
    }
  }
  image->sizeX = static_cast<GLint>(width);
  image->sizeY = static_cast<GLint>(height);
  image->data = data;
  return image;
}
