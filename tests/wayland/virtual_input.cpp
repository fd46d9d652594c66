// The virtual keyboard and pointer of the Wayland tests (virtual_input.h).
#include "virtual_input.h"

#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string_view>

namespace vlmr_wayland_test {

struct VirtualInputGlobals {
  // Called once for each global the compositor announces during the roundtrip in open. A seat or
  // output is bound only while none is held, so the first one announced is kept. The pointer
  // manager is taken only at version 2 or above and bound at version 2, because open uses
  // create_virtual_pointer_with_output.
  static void added(void* data, wl_registry* registry, uint32_t name, const char* interface,
                    uint32_t version) {
    // data is the VirtualInput that open passed to wl_registry_add_listener.
    auto& in = *static_cast<VirtualInput*>(data);
    const std::string_view i = interface;
    if (i == wl_seat_interface.name && in.seat_ == nullptr) {
      in.seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (i == wl_output_interface.name && in.output_ == nullptr) {
      in.output_ =
          static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 1));
    } else if (i == zwp_virtual_keyboard_manager_v1_interface.name) {
      in.keyboard_manager_ = static_cast<zwp_virtual_keyboard_manager_v1*>(
          wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
    } else if (i == zwlr_virtual_pointer_manager_v1_interface.name && version >= 2) {
      in.pointer_manager_ = static_cast<zwlr_virtual_pointer_manager_v1*>(
          wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 2));
    }
  }
  // Removed globals are ignored; whatever was bound stays until the destructor releases it.
  static void removed(void*, wl_registry*, uint32_t) {}
};

namespace {
// Order follows wl_registry_listener: the global handler first, then global_remove.
const wl_registry_listener kInputRegistryListener = {VirtualInputGlobals::added,
                                                     VirtualInputGlobals::removed};
}  // namespace

VirtualInput::~VirtualInput() {
  // A null display means open never ran or could not connect, so no other handle was set either.
  if (display_ == nullptr) return;
  // The devices are destroyed before the managers and globals they were created from.
  if (keyboard_) zwp_virtual_keyboard_v1_destroy(keyboard_);
  if (pointer_) zwlr_virtual_pointer_v1_destroy(pointer_);
  // The globals bound at the start go too, so the client leaves nothing behind.
  if (keyboard_manager_) zwp_virtual_keyboard_manager_v1_destroy(keyboard_manager_);
  if (pointer_manager_) zwlr_virtual_pointer_manager_v1_destroy(pointer_manager_);
  if (output_) wl_output_destroy(output_);
  if (seat_) wl_seat_destroy(seat_);
  if (registry_) wl_registry_destroy(registry_);
  // The roundtrip sends the queued destroy requests and waits until the compositor has handled
  // them, before disconnect closes the connection.
  wl_display_roundtrip(display_);
  wl_display_disconnect(display_);
}

bool VirtualInput::open(std::string& error) {
  // A null name makes libwayland take the socket from WAYLAND_DISPLAY.
  display_ = wl_display_connect(nullptr);
  if (display_ == nullptr) {
    error = "no Wayland compositor (WAYLAND_DISPLAY)";
    return false;
  }
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &kInputRegistryListener, this);
  // One roundtrip delivers every global announced for the new registry, so after it a null pointer
  // means the compositor does not offer that global.
  wl_display_roundtrip(display_);
  if (seat_ == nullptr || output_ == nullptr || keyboard_manager_ == nullptr ||
      pointer_manager_ == nullptr) {
    error = "the compositor lacks a seat, an output, or the virtual keyboard or pointer protocol";
    // display_ stays set on this path, so the destructor still releases whatever was bound.
    return false;
  }
  keyboard_ = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(keyboard_manager_, seat_);
  pointer_ = zwlr_virtual_pointer_manager_v1_create_virtual_pointer_with_output(pointer_manager_,
                                                                                seat_, output_);
  // Every open starts with the "us" layout, because the virtual keyboard protocol rejects keys
  // sent before a keymap.
  return set_layout("us", error);
}

// Only the layout is named; the other rule names stay null, so xkbcommon uses its defaults for
// them. The keymap's text goes into a memfd whose descriptor is sent to the compositor.
bool VirtualInput::set_layout(const std::string& layout, std::string& error) {
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  xkb_rule_names names{};
  names.layout = layout.c_str();
  xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
  // A layout that fails to compile leaves text null, which leads to the single error return below.
  char* text = keymap ? xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1) : nullptr;
  // The keymap and context are released right away; only text, freed with free, is needed after
  // this.
  if (keymap) xkb_keymap_unref(keymap);
  xkb_context_unref(context);
  if (text == nullptr) {
    error = "xkbcommon cannot compile the layout " + layout;
    return false;
  }
  // The size counts the terminating NUL: a keymap of 40000 characters is sent as 40001 bytes.
  const size_t size = std::strlen(text) + 1;
  const int fd = memfd_create("vlmr-test-keymap", MFD_CLOEXEC);
  // A short write counts as failure, and a failed memfd_create skips the write entirely.
  const bool written = fd >= 0 && write(fd, text, size) == static_cast<ssize_t>(size);
  std::free(text);
  if (!written) {
    if (fd >= 0) close(fd);
    error = "cannot write the keymap";
    return false;
  }
  zwp_virtual_keyboard_v1_keymap(keyboard_, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                 static_cast<uint32_t>(size));
  close(fd);
  // The roundtrip makes the compositor take the keymap before any later key depends on it.
  sync();
  return true;
}

uint32_t VirtualInput::now_ms() const {
  using namespace std::chrono;
  // The steady clock's milliseconds are cut to 32 bits, the width of the protocol's timestamps, so
  // they wrap after 2^32 ms, about 49.7 days.
  return static_cast<uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The evdev code is passed through unchanged, and each event ends with a roundtrip, so it has been
// handled by the time this returns.
void VirtualInput::key(uint32_t code, bool down) {
  zwp_virtual_keyboard_v1_key(keyboard_, now_ms(), code,
                              down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
  sync();
}

// Press and release are sent with separate roundtrips, so each carries its own timestamp.
void VirtualInput::tap(uint32_t code) {
  key(code, true);
  key(code, false);
}

void VirtualInput::move_to(int x, int y) {
  // Negative coordinates are clamped to 0, and the extent is the output size, so the values are
  // pixels: move_to(-5, 300) sends (0, 300) within 1024x768.
  zwlr_virtual_pointer_v1_motion_absolute(pointer_, now_ms(), static_cast<uint32_t>(std::max(0, x)),
                                          static_cast<uint32_t>(std::max(0, y)), kOutputWidth,
                                          kOutputHeight);
  // The frame closes the event, so the compositor handles the motion as one unit.
  zwlr_virtual_pointer_v1_frame(pointer_);
  sync();
}

void VirtualInput::move_by(int dx, int dy) {
  // wl_fixed_from_int makes 24.8 fixed point: dx 3 is sent as 768.
  zwlr_virtual_pointer_v1_motion(pointer_, now_ms(), wl_fixed_from_int(dx), wl_fixed_from_int(dy));
  zwlr_virtual_pointer_v1_frame(pointer_);
  sync();
}

void VirtualInput::button(uint32_t code, bool down) {
  zwlr_virtual_pointer_v1_button(pointer_, now_ms(), code,
                                 down ? WL_POINTER_BUTTON_STATE_PRESSED
                                      : WL_POINTER_BUTTON_STATE_RELEASED);
  zwlr_virtual_pointer_v1_frame(pointer_);
  sync();
}

void VirtualInput::wheel(int notches) {
  // A wheel click is 15 units and one step; away from the user is negative.
  zwlr_virtual_pointer_v1_axis_source(pointer_, WL_POINTER_AXIS_SOURCE_WHEEL);
  // wheel(2) sends a value of -30 with a discrete count of -2, after the wheel source, all in one
  // frame.
  zwlr_virtual_pointer_v1_axis_discrete(pointer_, now_ms(), WL_POINTER_AXIS_VERTICAL_SCROLL,
                                        wl_fixed_from_int(-15 * notches), -notches);
  zwlr_virtual_pointer_v1_frame(pointer_);
  sync();
}

// wl_display_roundtrip blocks until the compositor answers a sync request, which it does only
// after handling every earlier request.
void VirtualInput::sync() { wl_display_roundtrip(display_); }

}  // namespace vlmr_wayland_test
