// Reading back the picture a window presented, after the fact: what
// VELMORA_SCREENSHOT writes when the program's last frame was not read back
// as it was presented (the program ended in a way the driver could not see
// coming: its own loop ran out, it called exit, a person closed the window).
#pragma once

#include <cstdint>
#include <vector>

#include "vlmr_platform.h"

namespace vlmr::drive {

// The client area of window as top-row-first RGBA, read from `buffer` of the
// current context (GL_FRONT, GL_BACK...) with glReadPixels. Leaves the
// program's pixel-store and read-buffer state as it was. Empty when the
// client area is empty.
std::vector<uint8_t> read_gl_buffer(HWND window, GLenum buffer, int& width, int& height);

// The picture window last presented (its GL frame only), read on a context of
// the driver's own made on the window's device context, so it works whether
// the program's context is current, released or already deleted; the
// program's current context is current again afterwards. Where presenting
// shows the back buffer on a window (X11, Windows) the picture is the front
// buffer; the headless backend presents nothing and leaves the frame in the
// pbuffer it was drawn into, which is read instead. Empty when no context can
// be made on the window.
std::vector<uint8_t> read_presented_pixels(HWND window, int& width, int& height);

}  // namespace vlmr::drive
