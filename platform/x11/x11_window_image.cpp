// Reading back what the X server shows of a window (see x11_window_image.h).
// Mesa's software GLX gives no front buffer to read, so the picture a window
// presented is taken from the server, which holds it as the window's contents.
#include "x11_window_image.h"

#include "x11_internal.h"

namespace vlmr::x11 {
namespace {

// The shift that brings a visual's channel mask down to its low bits, and
// the channel scaled to 8 bits.
uint8_t channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  const unsigned long max = mask >> shift;
  return static_cast<uint8_t>(((pixel & mask) >> shift) * 255 / max);
}

int ignore_errors(Display*, XErrorEvent*) { return 0; }

}  // namespace

bool read_window_image(HWND window, std::vector<uint8_t>& rgba, int& width, int& height) {
  Window* w = find_window(window);
  const XWindow xid = w ? xid_of(*w) : 0;
  if (xid == 0) return false;
  const RECT client = w->client_rect();
  width = client.right;
  height = client.bottom;
  if (width <= 0 || height <= 0) return false;
  Display* dpy = XOpenDisplay(nullptr);
  if (dpy == nullptr) return false;
  // A window that is gone or unmapped is a protocol error, answered here as
  // "cannot read" rather than by the default handler's exit.
  XSync(dpy, False);
  auto* previous = XSetErrorHandler(ignore_errors);
  XImage* image = XGetImage(dpy, xid, 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  XSync(dpy, False);
  XSetErrorHandler(previous);
  if (image != nullptr) {
    rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const unsigned long p = XGetPixel(image, x, y);
        uint8_t* out = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        out[0] = channel(p, image->red_mask);
        out[1] = channel(p, image->green_mask);
        out[2] = channel(p, image->blue_mask);
        out[3] = 255;
      }
    }
    XDestroyImage(image);
  }
  XCloseDisplay(dpy);
  return image != nullptr;
}

}  // namespace vlmr::x11
