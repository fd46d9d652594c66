// Seats as the core's input: keys through xkbcommon with the compositor's
// keymap (virtual keys from each key's base-level symbol, through the table
// the X11 backend uses, so a key gives the same virtual key on both), key
// repeat from the compositor's repeat information on a timer of our own,
// pointer motion, buttons and wheel, and SetCursorPos as a pointer lock whose
// relative motion moves the position the program sees.
#include "keyboard.h"
#include "keysym_keys.h"
#include "wl_internal.h"

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

namespace vlmr::wl {
namespace {

void report(Window& top, UINT message, int a, int b) {
  if (const InputHook& h = input_hook(); h.input) h.input(top.hwnd(), message, a, b);
}

// ------------------------------------------------------------------- keys
bool wl_held_as(const Conn& c, int vk, uint32_t except_code) {
  for (uint32_t k = 0; k < c.held.size(); ++k)
    if (k != except_code && c.held[k] == vk) return true;
  return false;
}

void arm_repeat(Conn& c, uint32_t code) {
  if (c.repeat_fd < 0) return;
  itimerspec t{};
  if (code != 0 && c.repeat_rate > 0) {
    const long period_ns = 1000000000L / c.repeat_rate;
    t.it_value.tv_sec = c.repeat_delay / 1000;
    t.it_value.tv_nsec = (c.repeat_delay % 1000) * 1000000L;
    if (t.it_value.tv_sec == 0 && t.it_value.tv_nsec == 0) t.it_value.tv_nsec = 1;
    t.it_interval.tv_sec = period_ns / 1000000000L;
    t.it_interval.tv_nsec = period_ns % 1000000000L;
  }
  c.repeat_code = c.repeat_rate > 0 ? code : 0;
  timerfd_settime(c.repeat_fd, 0, &t, nullptr);
}

void send_key(Conn& c, Window& top, uint32_t code, int vk, bool down) {
  const bool was_down = c.held[code] != 0;
  const bool alt_held = wl_held_as(c, VK_MENU, code);
  c.held[code] = down ? static_cast<uint8_t>(vk) : 0;
  set_key_state(vk, down || wl_held_as(c, vk, code));  // the other Shift may still be down
  const KeyMessage m = key_message(vk, down, was_down, alt_held);
  report(top, down ? WM_KEYDOWN : WM_KEYUP, vk, 0);
  post(top.hwnd(), m.message, m.wParam, m.lParam);
}

// The key's virtual key: from its base-level symbol in the active layout;
// the keypad's digits while Num Lock is on.
int vk_of_code(Conn& c, uint32_t code) {
  if (c.keymap == nullptr || c.keys == nullptr) return 0;
  const xkb_keycode_t key = code + 8;
  const xkb_layout_index_t layout = xkb_state_key_get_layout(c.keys, key);
  if (layout == XKB_LAYOUT_INVALID) return 0;
  const xkb_keysym_t* syms = nullptr;
  if (xkb_keymap_key_get_syms_by_level(c.keymap, key, layout, 0, &syms) < 1) return 0;
  xkb_keysym_t sym = syms[0];
  const bool keypad = sym >= XKB_KEY_KP_Space && sym <= XKB_KEY_KP_Equal;
  if (keypad && xkb_state_mod_name_is_active(c.keys, XKB_MOD_NAME_NUM,
                                             XKB_STATE_MODS_EFFECTIVE) > 0) {
    const xkb_keysym_t* shifted = nullptr;
    if (xkb_keymap_key_get_syms_by_level(c.keymap, key, layout, 1, &shifted) >= 1 &&
        shifted[0] >= XKB_KEY_KP_Space && shifted[0] <= XKB_KEY_KP_9)
      sym = shifted[0];
  }
  return keysym_virtual_key(sym);
}

Window* keyboard_window(Conn& c) {
  Window* w = c.keyboard_focus ? window_of(c, c.keyboard_focus) : nullptr;
  return w ? top_level_of(*w) : nullptr;
}

void release_keys(Conn& c) {
  arm_repeat(c, 0);
  Window* top = keyboard_window(c);
  for (uint32_t k = 0; k < c.held.size(); ++k) {
    if (c.held[k] == 0) continue;
    if (top) send_key(c, *top, k, c.held[k], false);
    else c.held[k] = 0;
  }
}

void on_key(Conn& c, uint32_t code, bool down) {
  Window* top = keyboard_window(c);
  if (top == nullptr || code >= c.held.size()) return;
  int vk = vk_of_code(c, code);
  if (!down && c.held[code] != 0) vk = c.held[code];  // as it went down
  if (vk == 0) return;
  if (const InputHook& h = input_hook(); h.takes_key && h.takes_key(top->hwnd(), vk, down)) return;
  if (!down && c.held[code] == 0) return;  // pressed before the window had the keyboard
  send_key(c, *top, code, vk, down);
  if (down && c.keymap && xkb_keymap_key_repeats(c.keymap, code + 8)) arm_repeat(c, code);
  else if (!down && code == c.repeat_code) arm_repeat(c, 0);
}

void kb_keymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
  auto& c = *static_cast<Conn*>(data);
  if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
    close(fd);
    return;
  }
  void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);
  if (text == MAP_FAILED) return;
  xkb_keymap* keymap = xkb_keymap_new_from_string(c.xkb, static_cast<const char*>(text),
                                                  XKB_KEYMAP_FORMAT_TEXT_V1,
                                                  XKB_KEYMAP_COMPILE_NO_FLAGS);
  munmap(text, size);
  if (keymap == nullptr) return;
  // A new keymap replaces the old one whenever the compositor sends it.
  if (c.keys) xkb_state_unref(c.keys);
  if (c.keymap) xkb_keymap_unref(c.keymap);
  c.keymap = keymap;
  c.keys = xkb_state_new(keymap);
}

void kb_enter(void* data, wl_keyboard*, uint32_t, wl_surface* surface, wl_array*) {
  auto& c = *static_cast<Conn*>(data);
  c.keyboard_focus = surface;
  if (Window* top = keyboard_window(c)) set_foreground(top->hwnd());
}

void kb_leave(void* data, wl_keyboard*, uint32_t, wl_surface*) {
  auto& c = *static_cast<Conn*>(data);
  // Keys still held go up: their releases go to another window.
  release_keys(c);
  c.keyboard_focus = nullptr;
}

void kb_key(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
  on_key(*static_cast<Conn*>(data), key, state == WL_KEYBOARD_KEY_STATE_PRESSED);
}

void kb_modifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched,
                  uint32_t locked, uint32_t group) {
  auto& c = *static_cast<Conn*>(data);
  if (c.keys) xkb_state_update_mask(c.keys, depressed, latched, locked, 0, 0, group);
}

void kb_repeat_info(void* data, wl_keyboard*, int32_t rate, int32_t delay) {
  auto& c = *static_cast<Conn*>(data);
  c.repeat_rate = std::max(0, rate);
  c.repeat_delay = std::max(0, delay);
}

const wl_keyboard_listener kKeyboardListener = {kb_keymap, kb_enter, kb_leave, kb_key,
                                                kb_modifiers, kb_repeat_info};

// ---------------------------------------------------------------- pointer
// A surface-local point as the client coordinates of its top-level window.
Window* to_top(Conn& c, wl_surface* surface, double sx, double sy, POINT& client) {
  Window* w = surface ? window_of(c, surface) : nullptr;
  if (w == nullptr) return nullptr;
  int x = static_cast<int>(std::floor(sx)), y = static_cast<int>(std::floor(sy));
  while (w->is_child()) {
    x += w->rect.left;
    y += w->rect.top;
    w = find_window(w->parent);
    if (w == nullptr) return nullptr;
  }
  client = POINT{x, y};
  return w;
}

WPARAM wl_mouse_flags(const Conn& c) {
  WPARAM f = mouse_key_flags() & ~static_cast<WPARAM>(MK_LBUTTON | MK_RBUTTON | MK_MBUTTON);
  if (c.button_held[0]) f |= MK_LBUTTON;
  if (c.button_held[1]) f |= MK_RBUTTON;
  if (c.button_held[2]) f |= MK_MBUTTON;
  return f;
}

void move_to(Conn& c, Window& top, POINT client) {
  const POINT origin = top.client_origin();
  c.pointer = POINT{origin.x + client.x, origin.y + client.y};
  report(top, WM_MOUSEMOVE, client.x, client.y);
  deliver_mouse(top, WM_MOUSEMOVE, client.x, client.y, wl_mouse_flags(c));
}

void pt_enter(void* data, wl_pointer* pointer, uint32_t serial, wl_surface* surface,
              wl_fixed_t sx, wl_fixed_t sy) {
  auto& c = *static_cast<Conn*>(data);
  c.pointer_focus = surface;
  c.pointer_of_focus = pointer;
  c.pointer_serial = serial;
  POINT client{};
  // Win32 reports the pointer's arrival as a move. The compositor enters a
  // surface again when it changes under a pointer at rest (an image button
  // repainted): that is no move, and reported as one it would make a button
  // under the old place take the capture back.
  Window* top = to_top(c, surface, wl_fixed_to_double(sx), wl_fixed_to_double(sy), client);
  if (top == nullptr) return;
  const POINT origin = top->client_origin();
  if (origin.x + client.x != c.pointer.x || origin.y + client.y != c.pointer.y)
    move_to(c, *top, client);
}

void pt_leave(void* data, wl_pointer*, uint32_t, wl_surface* surface) {
  auto& c = *static_cast<Conn*>(data);
  if (c.pointer_focus == surface) c.pointer_focus = nullptr;
}

void pt_motion(void* data, wl_pointer*, uint32_t, wl_fixed_t sx, wl_fixed_t sy) {
  auto& c = *static_cast<Conn*>(data);
  POINT client{};
  if (Window* top = to_top(c, c.pointer_focus, wl_fixed_to_double(sx), wl_fixed_to_double(sy), client))
    move_to(c, *top, client);
}

void pt_button(void* data, wl_pointer*, uint32_t, uint32_t, uint32_t button, uint32_t state) {
  auto& c = *static_cast<Conn*>(data);
  struct Button {
    uint32_t code;
    int index, vk;
    UINT down, up;
  };
  static constexpr Button kButtons[] = {
      {BTN_LEFT, 0, VK_LBUTTON, WM_LBUTTONDOWN, WM_LBUTTONUP},
      {BTN_RIGHT, 1, VK_RBUTTON, WM_RBUTTONDOWN, WM_RBUTTONUP},
      {BTN_MIDDLE, 2, VK_MBUTTON, WM_MBUTTONDOWN, WM_MBUTTONUP}};
  Window* focus = c.pointer_focus ? window_of(c, c.pointer_focus) : nullptr;
  Window* top = focus ? top_level_of(*focus) : nullptr;
  if (top == nullptr) return;
  const bool down = state == WL_POINTER_BUTTON_STATE_PRESSED;
  for (const Button& b : kButtons) {
    if (b.code != button) continue;
    c.button_held[b.index] = down;
    set_key_state(b.vk, down);
    const POINT origin = top->client_origin();
    const int x = c.pointer.x - origin.x, y = c.pointer.y - origin.y;
    report(*top, down ? b.down : b.up, x, y);
    // While a button is held the compositor keeps the pointer's events on
    // this surface (its implicit grab): capture needs nothing more.
    deliver_mouse(*top, down ? b.down : b.up, x, y, wl_mouse_flags(c));
    return;
  }
}

void post_wheel(Conn& c, int notches) {
  Window* focus = c.pointer_focus ? window_of(c, c.pointer_focus) : nullptr;
  Window* top = focus ? top_level_of(*focus) : nullptr;
  if (top == nullptr || notches == 0) return;
  // One notch: +120 away from the user (Wayland counts that negative).
  const int delta = -notches * 120;
  post(top->hwnd(), WM_MOUSEWHEEL,
       MAKEWPARAM(static_cast<WORD>(wl_mouse_flags(c)), static_cast<WORD>(delta)),
       MAKELPARAM(static_cast<WORD>(c.pointer.x), static_cast<WORD>(c.pointer.y)));
}

void pt_axis(void* data, wl_pointer* pointer, uint32_t, uint32_t axis, wl_fixed_t value) {
  auto& c = *static_cast<Conn*>(data);
  if (axis != WL_POINTER_AXIS_VERTICAL_SCROLL) return;
  for (auto& s : c.seats) {
    if (s->pointer != pointer) continue;
    s->wheel += wl_fixed_to_double(value);
    // Without discrete steps (a version 4 seat), ten units make a notch.
    if (wl_pointer_get_version(pointer) < WL_POINTER_AXIS_DISCRETE_SINCE_VERSION) {
      const int notches = static_cast<int>(s->wheel / 10.0);
      s->wheel -= notches * 10.0;
      post_wheel(c, notches);
    }
  }
}

void pt_frame(void* data, wl_pointer* pointer) {
  auto& c = *static_cast<Conn*>(data);
  for (auto& s : c.seats) {
    if (s->pointer != pointer) continue;
    post_wheel(c, s->wheel_discrete);
    s->wheel_discrete = 0;
    if (s->wheel != 0 && wl_pointer_get_version(pointer) >= WL_POINTER_AXIS_DISCRETE_SINCE_VERSION) {
      // A smooth scroll without steps: ten units a notch, the rest kept.
      const int notches = static_cast<int>(s->wheel / 10.0);
      s->wheel -= notches * 10.0;
      post_wheel(c, notches);
    }
  }
}

void pt_axis_source(void*, wl_pointer*, uint32_t) {}
void pt_axis_stop(void*, wl_pointer*, uint32_t, uint32_t) {}
void pt_axis_discrete(void* data, wl_pointer* pointer, uint32_t axis, int32_t discrete) {
  auto& c = *static_cast<Conn*>(data);
  if (axis != WL_POINTER_AXIS_VERTICAL_SCROLL) return;
  for (auto& s : c.seats) {
    if (s->pointer != pointer) continue;
    s->wheel_discrete += discrete;
    s->wheel = 0;  // the axis event of the same frame counts the same steps
  }
}

// Bound at version 5: the events of later versions never come.
const wl_pointer_listener kPointerListener = {.enter = pt_enter,
                                              .leave = pt_leave,
                                              .motion = pt_motion,
                                              .button = pt_button,
                                              .axis = pt_axis,
                                              .frame = pt_frame,
                                              .axis_source = pt_axis_source,
                                              .axis_stop = pt_axis_stop,
                                              .axis_discrete = pt_axis_discrete,
                                              .axis_value120 = nullptr};

// Relative motion while the pointer is locked: the position the program
// placed moves by it.
void relative_motion(void* data, zwp_relative_pointer_v1*, uint32_t, uint32_t, wl_fixed_t dx,
                     wl_fixed_t dy, wl_fixed_t, wl_fixed_t) {
  auto& c = *static_cast<Conn*>(data);
  Window* focus = c.pointer_focus ? window_of(c, c.pointer_focus) : nullptr;
  Window* top = focus ? top_level_of(*focus) : nullptr;
  Native* n = top ? native_of(*top) : nullptr;
  if (n == nullptr || !n->locked) return;
  const POINT origin = top->client_origin();
  const POINT client{c.pointer.x - origin.x + static_cast<int>(std::lround(wl_fixed_to_double(dx))),
                     c.pointer.y - origin.y + static_cast<int>(std::lround(wl_fixed_to_double(dy)))};
  move_to(c, *top, client);
}

const zwp_relative_pointer_v1_listener kRelativeListener = {relative_motion};

void seat_capabilities(void* data, wl_seat* seat, uint32_t caps) {
  auto& s = *static_cast<Seat*>(data);
  Conn& c = *s.conn;
  const bool keyboard = (caps & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
  const bool pointer = (caps & WL_SEAT_CAPABILITY_POINTER) != 0;
  if (keyboard && s.keyboard == nullptr) {
    s.keyboard = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(s.keyboard, &kKeyboardListener, &c);
  } else if (!keyboard && s.keyboard != nullptr) {
    if (c.keyboard_focus) release_keys(c);
    c.keyboard_focus = nullptr;
    wl_keyboard_release(s.keyboard);
    s.keyboard = nullptr;
  }
  if (pointer && s.pointer == nullptr) {
    s.pointer = wl_seat_get_pointer(seat);
    wl_pointer_add_listener(s.pointer, &kPointerListener, &c);
    if (c.relative_manager) {
      s.relative = zwp_relative_pointer_manager_v1_get_relative_pointer(c.relative_manager, s.pointer);
      zwp_relative_pointer_v1_add_listener(s.relative, &kRelativeListener, &c);
    }
  } else if (!pointer && s.pointer != nullptr) {
    if (s.relative) zwp_relative_pointer_v1_destroy(s.relative);
    s.relative = nullptr;
    if (c.pointer_of_focus == s.pointer) {
      c.pointer_focus = nullptr;
      c.pointer_of_focus = nullptr;
    }
    wl_pointer_release(s.pointer);
    s.pointer = nullptr;
  }
}

void seat_name(void*, wl_seat*, const char*) {}

const wl_seat_listener kSeatListener = {seat_capabilities, seat_name};

void unlock(Native& n) {
  if (n.lock) zwp_locked_pointer_v1_destroy(n.lock);
  n.lock = nullptr;
  n.locked = false;
}

void lock_on(void* data, zwp_locked_pointer_v1*) { static_cast<Native*>(data)->locked = true; }
void lock_off(void* data, zwp_locked_pointer_v1*) { static_cast<Native*>(data)->locked = false; }
const zwp_locked_pointer_v1_listener kLockListener = {lock_on, lock_off};

}  // namespace

void add_seat(Conn& c, wl_seat* seat, uint32_t name) {
  auto s = std::make_unique<Seat>();
  s->conn = &c;
  s->seat = seat;
  s->name = name;
  wl_seat_add_listener(seat, &kSeatListener, s.get());
  c.seats.push_back(std::move(s));
}

void remove_seat(Conn& c, uint32_t name) {
  for (auto it = c.seats.begin(); it != c.seats.end(); ++it) {
    if ((*it)->name != name) continue;
    seat_capabilities(it->get(), (*it)->seat, 0);
    wl_seat_release((*it)->seat);
    c.seats.erase(it);
    return;
  }
}

void repeat_key(Conn& c) {
  const uint32_t code = c.repeat_code;
  Window* top = keyboard_window(c);
  if (code == 0 || top == nullptr || code >= c.held.size() || c.held[code] == 0) return;
  send_key(c, *top, code, c.held[code], true);
}

void warp_pointer(Conn& c, int x, int y) {
  Window* focus = c.pointer_focus ? window_of(c, c.pointer_focus) : nullptr;
  Window* top = focus ? top_level_of(*focus) : nullptr;
  Native* n = top ? native_of(*top) : nullptr;
  // Wayland cannot move the pointer: it is held where it is, and the position
  // the program sees is the one it placed, moved by relative motion.
  c.pointer = POINT{x, y};
  c.last_warp = std::chrono::steady_clock::now();
  if (n == nullptr || c.constraints == nullptr || c.pointer_of_focus == nullptr) return;
  if (n->lock == nullptr) {
    n->lock = zwp_pointer_constraints_v1_lock_pointer(
        c.constraints, n->surface, c.pointer_of_focus, nullptr,
        ZWP_POINTER_CONSTRAINTS_V1_LIFETIME_PERSISTENT);
    zwp_locked_pointer_v1_add_listener(n->lock, &kLockListener, n);
  }
  // Unlocked, the pointer appears where the program placed it (the window's
  // next commit applies the hint), so its next motion counts from there.
  const POINT origin = top->client_origin();
  zwp_locked_pointer_v1_set_cursor_position_hint(n->lock, wl_fixed_from_int(x - origin.x),
                                                 wl_fixed_from_int(y - origin.y));
  wl_display_flush(c.display);
}

void release_stale_lock(Conn& c) {
  // The program stopped placing the pointer: it moves freely again.
  if (std::chrono::steady_clock::now() - c.last_warp < std::chrono::seconds(1)) return;
  for (Window* w : top_level_windows())
    if (Native* n = native_of(*w); n && n->lock) unlock(*n);
}

void forget_surface(Conn& c, wl_surface* surface) {
  if (c.keyboard_focus == surface) {
    release_keys(c);
    c.keyboard_focus = nullptr;
  }
  if (c.pointer_focus == surface) c.pointer_focus = nullptr;
  if (Window* w = window_of(c, surface))
    if (Native* n = native_of(*w)) unlock(*n);
}

}  // namespace vlmr::wl
