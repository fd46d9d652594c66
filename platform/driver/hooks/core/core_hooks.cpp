// The driver on our own layer (the Linux builds): it installs itself in the
// core's present hooks when the program starts, as the Windows build's
// import redirection does, and gives the driver what it asks of a platform by
// reaching into the core: input goes into the input queue as a backend's
// would, with the key state and the virtual pointer it implies.
#include "core_hooks.h"

#include "core.h"
#include "driver.h"
#include "first_frame_mark.h"
#include "frame_clock.h"
#include "record.h"
#include "virtual_pointer.h"

// Referenced by the platform target's link options, so that a static link
// keeps this file, and with it the constructor below that installs the driver.
extern "C" const int vlmr_driver_link_anchor = 1;

namespace vlmr {
namespace {

void before_present(HWND window, long frame) { drive::before_present(window, frame); }

void after_present(HWND window, long frame, bool presented) {
  drive::after_present(window, frame, presented);
  frame_checks(frame);
  if (presented) mark_first_frame();
}

void window_closing(HWND window) { drive::window_closing(window); }

uint64_t program_ms(uint64_t machine_ms) {
  return drive::frame_clock_on() ? drive::frame_clock_ms() : machine_ms;
}

bool skip_to(uint64_t due_ms) {
  if (!drive::frame_clock_on()) return false;
  drive::frame_clock_skip_to(due_ms);
  return true;
}

struct Install {
  Install() {
    PresentHooks hooks;
    hooks.before_present = &before_present;
    hooks.after_present = &after_present;
    hooks.window_closing = &window_closing;
    install_present_hooks(hooks);
    ClockHook clock;
    clock.now_ms = &program_ms;
    clock.skip_to = &skip_to;
    install_clock_hook(clock);
    InputHook input;
    input.takes_key = &drive::record_takes_key;
    input.input = &drive::record_input;
    install_input_hook(input);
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

// The core's queue asks the clock for due timers whenever it is empty.
void serve_due_timers() {}

}  // namespace drive
}  // namespace vlmr
