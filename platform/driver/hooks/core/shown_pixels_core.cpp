// What the screen shows of a window, on our own platform (presented_picture.h):
// the X server's copy for a window of the X11 backend; the headless backend
// shows nothing.
#include <cstring>

#include "../../../x11/x11_window_image.h"
#include "presented_picture.h"

namespace vlmr::drive {

bool read_shown_pixels(HWND window, std::vector<uint8_t>& rgba, int& width, int& height) {
  if (std::strcmp(VlmrPlatformName(), "x11") != 0) return false;
  return x11::read_window_image(window, rgba, width, height);
}

}  // namespace vlmr::drive
