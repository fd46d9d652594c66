// DOM physical key codes (KeyboardEvent.code) as virtual-key codes: the keys
// of a US layout as the X11 backend gives them, letters as their upper-case
// code, digits as themselves.
#include "web_internal.h"

#include <cstring>
#include <string_view>

namespace vlmr::web {

int virtual_key(const char* code) {
  const std::string_view c(code);
  if (c.size() == 4 && c.substr(0, 3) == "Key" && c[3] >= 'A' && c[3] <= 'Z') return c[3];
  if (c.size() == 6 && c.substr(0, 5) == "Digit" && c[5] >= '0' && c[5] <= '9') return c[5];
  if (c.size() == 7 && c.substr(0, 6) == "Numpad" && c[6] >= '0' && c[6] <= '9')
    return VK_NUMPAD0 + (c[6] - '0');
  if (c.size() >= 2 && c.size() <= 3 && c[0] == 'F') {
    int n = 0;
    for (char d : c.substr(1)) {
      if (d < '0' || d > '9') return 0;
      n = n * 10 + (d - '0');
    }
    return n >= 1 && n <= 24 ? VK_F1 + n - 1 : 0;
  }
  struct Pair {
    const char* code;
    int vk;
  };
  static constexpr Pair kNamed[] = {
      {"Backspace", VK_BACK},        {"Tab", VK_TAB},               {"Enter", VK_RETURN},
      {"NumpadEnter", VK_RETURN},    {"Pause", VK_PAUSE},           {"CapsLock", VK_CAPITAL},
      {"Escape", VK_ESCAPE},         {"Space", VK_SPACE},           {"PageUp", VK_PRIOR},
      {"PageDown", VK_NEXT},         {"End", VK_END},               {"Home", VK_HOME},
      {"ArrowLeft", VK_LEFT},        {"ArrowUp", VK_UP},            {"ArrowRight", VK_RIGHT},
      {"ArrowDown", VK_DOWN},        {"PrintScreen", 0x2C},         {"Insert", VK_INSERT},
      {"Delete", VK_DELETE},         {"ShiftLeft", VK_SHIFT},       {"ShiftRight", VK_SHIFT},
      {"ControlLeft", VK_CONTROL},   {"ControlRight", VK_CONTROL},  {"AltLeft", VK_MENU},
      {"AltRight", VK_MENU},         {"MetaLeft", 0x5B},            {"MetaRight", 0x5C},
      {"ContextMenu", 0x5D},         {"NumLock", VK_NUMLOCK},       {"ScrollLock", VK_SCROLL},
      {"NumpadDecimal", VK_DECIMAL}, {"NumpadMultiply", VK_MULTIPLY}, {"NumpadAdd", VK_ADD},
      {"NumpadSubtract", VK_SUBTRACT}, {"NumpadDivide", VK_DIVIDE},
      // Punctuation of a US layout.
      {"Semicolon", 0xBA},           {"Equal", 0xBB},               {"Comma", 0xBC},
      {"Minus", 0xBD},               {"Period", 0xBE},              {"Slash", 0xBF},
      {"Backquote", 0xC0},           {"BracketLeft", 0xDB},         {"Backslash", 0xDC},
      {"BracketRight", 0xDD},        {"Quote", 0xDE},               {"IntlBackslash", 0xE2},
  };
  for (const Pair& p : kNamed)
    if (c == p.code) return p.vk;
  return 0;
}

}  // namespace vlmr::web
