// Child windows in the Windows build's screenshots (see driver.h): each
// visible child's pixels are copied from its device context and laid over
// the GL frame within the child's window region.
#include "driver.h"

namespace vlmr::drive {
namespace {

struct Target {
  HWND parent;
  std::vector<uint8_t>* rgba;
  int width, height;
};

BOOL CALLBACK draw_child(HWND child, LPARAM param) {
  auto& t = *reinterpret_cast<Target*>(param);
  if (GetParent(child) != t.parent || !IsWindowVisible(child)) return TRUE;
  RECT c{};
  GetClientRect(child, &c);
  const int w = c.right, h = c.bottom;
  if (w <= 0 || h <= 0) return TRUE;
  POINT origin{0, 0};
  MapWindowPoints(child, t.parent, &origin, 1);

  HDC dc = GetDC(child);
  HDC mem = CreateCompatibleDC(dc);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (dib != nullptr && bits != nullptr) {
    HGDIOBJ old = SelectObject(mem, dib);
    BitBlt(mem, 0, 0, w, h, dc, 0, 0, SRCCOPY);
    GdiFlush();
    HRGN shape = CreateRectRgn(0, 0, 0, 0);
    const bool shaped = GetWindowRgn(child, shape) != ERROR;
    const auto* src = static_cast<const uint32_t*>(bits);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const int px = origin.x + x, py = origin.y + y;
        if (px < 0 || py < 0 || px >= t.width || py >= t.height) continue;
        if (shaped && !PtInRegion(shape, x, y)) continue;
        const uint32_t v = src[static_cast<size_t>(y) * w + x];
        uint8_t* p = &(*t.rgba)[(static_cast<size_t>(py) * t.width + px) * 4];
        p[0] = static_cast<uint8_t>(v >> 16);
        p[1] = static_cast<uint8_t>(v >> 8);
        p[2] = static_cast<uint8_t>(v);
        p[3] = 255;
      }
    }
    DeleteObject(shape);
    SelectObject(mem, old);
  }
  if (dib != nullptr) DeleteObject(dib);
  DeleteDC(mem);
  ReleaseDC(child, dc);
  return TRUE;
}

}  // namespace

void draw_child_windows(HWND parent, std::vector<uint8_t>& rgba, int width, int height) {
  Target t{parent, &rgba, width, height};
  EnumChildWindows(parent, draw_child, reinterpret_cast<LPARAM>(&t));
}

}  // namespace vlmr::drive
