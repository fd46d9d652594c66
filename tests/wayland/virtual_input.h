// Real input for the Wayland tests: a client of the compositor the test runs
// in, with a virtual keyboard (zwp_virtual_keyboard_v1, with a real xkb keymap
// of a named layout) and a virtual pointer (zwlr_virtual_pointer_v1, placed in
// the output's coordinates) on its seat.
#pragma once

#include <cstdint>
#include <string>

struct wl_display;
struct wl_registry;
struct wl_seat;
struct wl_output;
struct zwp_virtual_keyboard_manager_v1;
struct zwp_virtual_keyboard_v1;
struct zwlr_virtual_pointer_manager_v1;
struct zwlr_virtual_pointer_v1;

namespace vlmr_wayland_test {

class VirtualInput {
 public:
  VirtualInput() = default;
  ~VirtualInput();
  VirtualInput(const VirtualInput&) = delete;
  VirtualInput& operator=(const VirtualInput&) = delete;

  // Connects to WAYLAND_DISPLAY and makes both devices; false (with why) when
  // the compositor lacks a protocol or a seat.
  bool open(std::string& error);
  // Gives the keyboard the keymap of an xkb layout ("us", "de"); false when
  // xkbcommon cannot compile it.
  bool set_layout(const std::string& layout, std::string& error);

  // A key by its evdev code (linux/input-event-codes.h).
  void key(uint32_t code, bool down);
  void tap(uint32_t code);
  // The pointer to a point of the output, in pixels.
  void move_to(int x, int y);
  // Relative motion, as a mouse's.
  void move_by(int dx, int dy);
  void button(uint32_t code, bool down);  // BTN_LEFT...
  // Wheel notches: positive away from the user.
  void wheel(int notches);
  // Waits until the compositor has handled everything sent.
  void sync();

 private:
  uint32_t now_ms() const;

  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  wl_output* output_ = nullptr;
  zwp_virtual_keyboard_manager_v1* keyboard_manager_ = nullptr;
  zwlr_virtual_pointer_manager_v1* pointer_manager_ = nullptr;
  zwp_virtual_keyboard_v1* keyboard_ = nullptr;
  zwlr_virtual_pointer_v1* pointer_ = nullptr;
  friend struct VirtualInputGlobals;
};

// The output's size (the compositor fixture's is 1024x768).
constexpr int kOutputWidth = 1024;
constexpr int kOutputHeight = 768;

}  // namespace vlmr_wayland_test
