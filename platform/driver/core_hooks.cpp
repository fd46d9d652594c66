// The driver on our own layer (the Linux builds): it installs itself in the
// core's present hooks when the program starts, as the Windows build's
// import redirection does, and gives the driver what it asks of a platform by
// reaching into the core: input goes into the input queue as a backend's
// would, with the key state and the virtual pointer it implies.
#include "core.h"
#include "driver.h"
#include "first_frame_mark.h"
#include "frame_checks.h"
#include "virtual_pointer.h"

// Referenced by the platform target's link options, so that a static link
// keeps this file, and with it the constructor below that installs the driver.
extern "C" const int vlmr_driver_link_anchor = 1;

namespace vlmr {
namespace {

void before_present(HWND window, long frame) { drive::before_present(window, frame); }

void after_present(HWND window, long frame, bool presented) {
  drive::after_present(window, frame);
  frame_checks(frame);
  if (presented) mark_first_frame();
}

void window_closing(HWND window) { drive::window_closing(window); }

struct Install {
  Install() {
    PresentHooks hooks;
    hooks.before_present = &before_present;
    hooks.after_present = &after_present;
    hooks.window_closing = &window_closing;
    install_present_hooks(hooks);
  }
};

const Install g_install;

}  // namespace

namespace drive {

void move_pointer(POINT screen) { set_virtual_pointer(screen); }

void set_key(int vk, bool down) { set_key_state(vk, down); }

void queue_input(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  post(window, message, wParam, lParam);
}

// Child windows keep what GDI painted in their surfaces.
void draw_child_windows(HWND parent, std::vector<uint8_t> &rgba, int width, int height) {
  for (Window *child : children_of(parent)) {
    if (!child->visible || child->surface.empty()) continue;
    const RECT c = child->client_rect();
    const POINT origin{child->rect.left + child->frame_left(),
                       child->rect.top + child->frame_top()};
    lay_over(rgba, width, height, origin, child->surface.data(), c.right, c.bottom, child->region);
  }
}

}  // namespace drive
}  // namespace vlmr
