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
    for (int y = 0; y < c.bottom; ++y) {
      for (int x = 0; x < c.right; ++x) {
        const int px = origin.x + x, py = origin.y + y;
        if (px < 0 || py < 0 || px >= width || py >= height) continue;
        if (child->region && !PtInRegion(child->region, x, y)) continue;
        const uint32_t v = child->surface[static_cast<size_t>(y) * c.right + x];
        uint8_t* p = &rgba[(static_cast<size_t>(py) * width + px) * 4];
        p[0] = static_cast<uint8_t>(v >> 16);
        p[1] = static_cast<uint8_t>(v >> 8);
        p[2] = static_cast<uint8_t>(v);
        p[3] = 255;
      }
    }
  }
}

}  // namespace drive
}  // namespace vlmr
