// Reading back what a window presented (see presented_picture.h).
#include "presented_picture.h"

#include <cstring>

namespace vlmr::drive {

std::vector<uint8_t> read_presented_pixels(HWND window, int& width, int& height) {
  width = height = 0;
  std::vector<uint8_t> shown;
  if (read_shown_pixels(window, shown, width, height)) return shown;
  width = height = 0;
  HDC dc = GetDC(window);
  if (dc == nullptr) return {};
  const HGLRC program_context = wglGetCurrentContext();
  const HDC program_dc = wglGetCurrentDC();
  std::vector<uint8_t> pixels;
  if (HGLRC own = wglCreateContext(dc)) {
    if (wglMakeCurrent(dc, own)) {
      const bool headless = std::strcmp(VlmrPlatformName(), "headless") == 0;
      pixels = read_gl_buffer(window, headless ? GL_BACK : GL_FRONT, width, height);
    }
    if (program_context != nullptr) {
      wglMakeCurrent(program_dc, program_context);
    } else {
      wglMakeCurrent(nullptr, nullptr);
    }
    wglDeleteContext(own);
  }
  ReleaseDC(window, dc);
  return pixels;
}

}  // namespace vlmr::drive
