// The keyboard as Win32 reports it: virtual-key codes with their PC keyboard
// (set 1) scan codes and the key messages a press or release posts. Shared by
// every source of keyboard input: the X11 backend, and the driver's scripted
// keys in every build (header-only, so the Windows build needs no core source).
#pragma once

#include <cstdint>

#include "vlmr_platform.h"

namespace vlmr {
namespace keyboard {

// A named key: its virtual-key code, its PC keyboard (set 1) scan code, and
// whether it is one of the extended keys (the grey navigation block).
struct NamedKey {
  const char *name;
  int vk;
  int scan;
  bool extended;
};

inline constexpr NamedKey kNamedKeys[] = {
    {"escape", VK_ESCAPE, 0x01, false}, {"return", VK_RETURN, 0x1C, false},
    {"enter", VK_RETURN, 0x1C, false},  {"space", VK_SPACE, 0x39, false},
    {"tab", VK_TAB, 0x0F, false},       {"backspace", VK_BACK, 0x0E, false},
    {"left", VK_LEFT, 0x4B, true},      {"right", VK_RIGHT, 0x4D, true},
    {"up", VK_UP, 0x48, true},          {"down", VK_DOWN, 0x50, true},
    {"shift", VK_SHIFT, 0x2A, false},   {"control", VK_CONTROL, 0x1D, false},
    {"ctrl", VK_CONTROL, 0x1D, false},  {"alt", VK_MENU, 0x38, false},
    {"insert", VK_INSERT, 0x52, true},  {"delete", VK_DELETE, 0x53, true},
    {"home", VK_HOME, 0x47, true},      {"end", VK_END, 0x4F, true},
    {"pageup", VK_PRIOR, 0x49, true},   {"pagedown", VK_NEXT, 0x51, true},
};

// Scan codes of the letters A-Z on a US layout, and of F1-F12.
inline constexpr int kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                        0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                        0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
inline constexpr int kFunctionScan[12] = {0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40,
                                          0x41, 0x42, 0x43, 0x44, 0x57, 0x58};

// Scan code and extended bit of a virtual-key code; 0 for keys without one.
inline int scan_bits(int vk) {
  if (vk >= 'A' && vk <= 'Z') return kLetterScan[vk - 'A'];
  if (vk >= '1' && vk <= '9') return 0x02 + (vk - '1');
  if (vk == '0') return 0x0B;
  if (vk >= VK_F1 && vk <= VK_F12) return kFunctionScan[vk - VK_F1];
  for (const NamedKey &k : kNamedKeys) {
    if (k.vk == vk) return k.scan | (k.extended ? 0x100 : 0);
  }
  return 0;
}

}  // namespace keyboard

// The message a key press or release posts, as Win32 forms it: WM_KEYDOWN /
// WM_KEYUP, or WM_SYSKEYDOWN / WM_SYSKEYUP for Alt and for keys pressed while
// Alt is held. lParam: repeat count 1, the keyboard scan code (bits 16-23),
// the extended-key bit 24, the Alt context bit 29, the previous-state bit 30
// (set when the key was already down) and the transition bit 31 (release).
struct KeyMessage {
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

// alt_held: Alt is down, not counting vk itself.
inline KeyMessage key_message(int vk, bool down, bool was_down, bool alt_held) {
  const bool sys = vk == VK_MENU || alt_held;
  // The context code is set while Alt is down: for Alt's own press and for
  // keys pressed or released with Alt held, but not for Alt's release.
  const bool alt_context = vk == VK_MENU ? down : alt_held;
  KeyMessage m;
  m.message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  m.wParam = static_cast<WPARAM>(vk);
  uint32_t bits = 1;                                             // repeat count
  bits |= static_cast<uint32_t>(keyboard::scan_bits(vk)) << 16;  // scan code and extended bit 24
  if (alt_context) bits |= 1u << 29;
  if (was_down || !down) bits |= 1u << 30;
  if (!down) bits |= 1u << 31;
  m.lParam = static_cast<LPARAM>(bits);  // a 32-bit value, as Win32 delivers it
  return m;
}

}  // namespace vlmr
