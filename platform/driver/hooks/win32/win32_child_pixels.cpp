// Child windows in the Windows build's screenshots (see driver.h). What a
// child shows is first copied from its device context; then the child is
// asked to paint itself into the copy, because the screen does not always
// hold it: under Wine the GL surface of the parent covers its GDI children.
// WM_PAINT is sent with the copy's DC in wParam, which the common controls
// paint into, and while it runs the executable's BeginPaint hands the copy to
// a window of ours that paints through BeginPaint. The copy is laid over the
// GL frame within the child's window region.
#include "driver.h"
#include "import_patch.h"
#include "presented_picture.h"
#include "win32_hooks.h"

namespace vlmr {
namespace {

// A 32-bit DIB section of w x h with its top row first, as a frame's rows
// are kept; *bits points at its pixels (BGRX).
HBITMAP top_down_dib(HDC dc, int w, int h, void** bits) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return CreateDIBSection(dc, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

using BeginPaintFn = HDC(WINAPI*)(HWND, PAINTSTRUCT*);
using EndPaintFn = BOOL(WINAPI*)(HWND, const PAINTSTRUCT*);
BeginPaintFn g_real_begin_paint = nullptr;
EndPaintFn g_real_end_paint = nullptr;

// The child being painted into a screenshot, and the DC it paints into.
HWND g_painted = nullptr;
HDC g_paint_dc = nullptr;

HDC WINAPI begin_paint(HWND window, PAINTSTRUCT* ps) {
  if (window == nullptr || window != g_painted || ps == nullptr) {
    return g_real_begin_paint(window, ps);
  }
  *ps = PAINTSTRUCT{};
  ps->hdc = g_paint_dc;
  GetClientRect(window, &ps->rcPaint);
  return g_paint_dc;
}

BOOL WINAPI end_paint(HWND window, const PAINTSTRUCT* ps) {
  if (ps != nullptr && ps->hdc != nullptr && ps->hdc == g_paint_dc) return TRUE;
  return g_real_end_paint(window, ps);
}

// Paints child into dc (a memory DC the size of its client area).
void paint_into(HWND child, HDC dc) {
  g_painted = child;
  g_paint_dc = dc;
  SendMessageA(child, WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
  g_painted = nullptr;
  g_paint_dc = nullptr;
}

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
  void* bits = nullptr;
  HBITMAP dib = top_down_dib(dc, w, h, &bits);
  if (dib != nullptr && bits != nullptr) {
    HGDIOBJ old = SelectObject(mem, dib);
    BitBlt(mem, 0, 0, w, h, dc, 0, 0, SRCCOPY);
    paint_into(child, mem);
    GdiFlush();
    HRGN shape = CreateRectRgn(0, 0, 0, 0);
    const bool shaped = GetWindowRgn(child, shape) != ERROR;
    drive::lay_over(*t.rgba, t.width, t.height, origin, static_cast<const uint32_t*>(bits), w, h,
                    shaped ? shape : nullptr);
    DeleteObject(shape);
    SelectObject(mem, old);
  }
  if (dib != nullptr) DeleteObject(dib);
  DeleteDC(mem);
  ReleaseDC(child, dc);
  return TRUE;
}

}  // namespace

void install_paint_capture() {
  g_real_begin_paint = redirect_system_import("user32.dll", "BeginPaint", &begin_paint);
  g_real_end_paint = redirect_system_import("user32.dll", "EndPaint", &end_paint);
}

namespace drive {

void draw_child_windows(HWND parent, std::vector<uint8_t>& rgba, int width, int height) {
  Target t{parent, &rgba, width, height};
  EnumChildWindows(parent, draw_child, reinterpret_cast<LPARAM>(&t));
}

}  // namespace drive
}  // namespace vlmr

namespace vlmr::drive {

// The screen's copy of the client area: OpenGL gives no front buffer to read
// back under Wine (it reads black), and the window's own DC does not hold the
// GL picture there either.
bool read_shown_pixels(HWND window, std::vector<uint8_t>& rgba, int& width, int& height) {
  if (!IsWindowVisible(window)) return false;
  RECT c{};
  GetClientRect(window, &c);
  width = c.right;
  height = c.bottom;
  if (width <= 0 || height <= 0) return false;
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  void* bits = nullptr;
  HBITMAP dib = top_down_dib(screen, width, height, &bits);
  bool ok = false;
  if (dib != nullptr && bits != nullptr) {
    HGDIOBJ old = SelectObject(mem, dib);
    ok = BitBlt(mem, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY) != FALSE;
    GdiFlush();
    if (ok) {
      const auto* bgrx = static_cast<const uint8_t*>(bits);
      rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
      for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = bgrx[i + 2];
        rgba[i + 1] = bgrx[i + 1];
        rgba[i + 2] = bgrx[i];
        rgba[i + 3] = 255;
      }
    }
    SelectObject(mem, old);
  }
  if (dib != nullptr) DeleteObject(dib);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return ok;
}

}  // namespace vlmr::drive
