// The driver (platform/driver) on our own layer: SwapBuffers and DestroyWindow
// call in here, and the driver's input goes into the input queue as a
// backend's would, with the key state and the virtual pointer it implies.
#include "core.h"
#include "driver.h"
#include "frame_checks.h"
#include "virtual_pointer.h"

namespace vlmr {
namespace {

POINT g_pointer{0, 0};

}  // namespace

POINT virtual_pointer() { return g_pointer; }
void set_virtual_pointer(POINT screen) { g_pointer = screen; }

std::vector<uint8_t> read_gl_pixels(Window& w, int& width, int& height) {
  return drive::read_gl_pixels(w.hwnd(), width, height);
}

// SwapBuffers has counted the frame before it calls in.
void driver_before_present(Window& w) { drive::before_present(w.hwnd(), VlmrFrameCount()); }

void driver_after_present(Window& w) {
  const long frame = VlmrFrameCount();
  drive::after_present(w.hwnd(), frame);
  frame_checks(w, frame);
}

void driver_window_closing(Window& w) { drive::window_closing(w.hwnd()); }

namespace drive {

void move_pointer(POINT screen) { set_virtual_pointer(screen); }

void set_key(int vk, bool down) { set_key_state(vk, down); }

void queue_input(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  post(window, message, wParam, lParam);
}

// Child windows keep what GDI painted in their surfaces.
void draw_child_windows(HWND parent, std::vector<uint8_t>& rgba, int width, int height) {
  for (Window* child : children_of(parent)) {
    if (!child->visible || child->surface.empty()) continue;
    const RECT c = child->client_rect();
    const POINT origin{child->rect.left + child->frame_left(), child->rect.top + child->frame_top()};
    lay_over(rgba, width, height, origin, child->surface.data(), c.right, c.bottom, child->region);
  }
}

}  // namespace drive
}  // namespace vlmr
