// What the X server shows of a window, for the driver's screenshot of a frame
// it could not read back as it was presented. No X types: the driver includes
// this header.
#pragma once

#include <cstdint>
#include <vector>

#include "vlmr_platform.h"

namespace vlmr::x11 {

// The client area of window (a window of the X11 backend, mapped) as the
// screen shows it, top-row-first RGBA, read with XGetImage on a connection of
// its own. False when the window has no X window or the server refuses.
bool read_window_image(HWND window, std::vector<uint8_t>& rgba, int& width, int& height);

}  // namespace vlmr::x11
