// Reading frames back from OpenGL (see driver.h and presented_picture.h).
#include <cstring>
#include <utility>

#include "driver.h"
#include "presented_picture.h"

namespace vlmr::drive {

std::vector<uint8_t> read_gl_buffer(HWND window, GLenum buffer, int& width, int& height,
                                    std::vector<uint8_t> reuse) {
  RECT r{};
  GetClientRect(window, &r);
  width = r.right - r.left;
  height = r.bottom - r.top;
  if (width <= 0 || height <= 0) {
    width = height = 0;
    return {};
  }
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> pixels = std::move(reuse);
  pixels.resize(row * static_cast<size_t>(height));

  // Tight rows, leaving the program's pixel-store and read state as it was.
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glPixelStorei(GL_PACK_SKIP_ROWS, 0);
  glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
  glPixelStorei(GL_PACK_SWAP_BYTES, GL_FALSE);
  glPixelStorei(GL_PACK_LSB_FIRST, GL_FALSE);
  GLint read_buffer = 0;
  glGetIntegerv(GL_READ_BUFFER, &read_buffer);
  glReadBuffer(buffer);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glReadBuffer(static_cast<GLenum>(read_buffer));
  glPopClientAttrib();

  // GL rows run bottom to top; pictures are written top row first. The rows
  // are swapped in place, so a read-back allocates one frame-sized buffer.
  std::vector<uint8_t> spare(row);
  for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
    uint8_t* a = pixels.data() + static_cast<size_t>(top) * row;
    uint8_t* b = pixels.data() + static_cast<size_t>(bottom) * row;
    std::memcpy(spare.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, spare.data(), row);
  }
  return pixels;
}

// What is being drawn: the back buffer of a double-buffered window.
std::vector<uint8_t> read_gl_pixels(HWND window, int& width, int& height,
                                    std::vector<uint8_t> reuse) {
  GLint draw_buffer = 0;
  glGetIntegerv(GL_DRAW_BUFFER, &draw_buffer);
  return read_gl_buffer(window, static_cast<GLenum>(draw_buffer), width, height,
                        std::move(reuse));
}

}  // namespace vlmr::drive
