// Environment and window-frame helpers that let one test source run in both
// builds: over our own platform layer (Linux) and over real Win32 (Windows,
// Wine).
#pragma once

#include "vlmr_platform.h"

#include <cstdlib>

namespace vlmr_test {

// Sets an environment variable for this process and the children it starts;
// keeps an existing value unless overwrite is set.
inline void set_env(const char* name, const char* value, bool overwrite = true) {
  if (!overwrite && std::getenv(name) != nullptr) return;
#ifdef _WIN32
  _putenv_s(name, value);
#else
  setenv(name, value, 1);
#endif
}

#ifdef _WIN32
// True when the Windows build runs under Wine rather than on Windows itself:
// Wine's ntdll exports its version. Tests use it only to leave out a check
// where Wine is known to differ from what Windows documents.
inline bool under_wine() {
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}
#endif

// Tests run on our headless backend unless told otherwise (CTest sets it too);
// fatal-error boxes write their text to stderr instead of waiting for OK.
inline void use_test_platform() {
  set_env("VELMORA_PLATFORM", "headless", false);
  set_env("VELMORA_MESSAGE_BOX", "stderr");
}

// Registers a window class for a test fixture unless this process already
// has one of that name (every test of the executable shares it); false when
// the platform refuses it.
inline bool register_test_class(const char* name, WNDPROC proc) {
  WNDCLASSEXA existing{};
  existing.cbSize = sizeof existing;
  if (GetClassInfoExA(GetModuleHandleA(nullptr), name, &existing)) return true;
  WNDCLASSA wc{};
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = name;
  return RegisterClassA(&wc) != 0;
}

// How far a window's client area lies inside its outer rectangle for a
// window style: left, top (caption included), right and bottom insets.
// Win32 takes them from the system's metrics; our platform has a 3-pixel frame
// and a 19-pixel caption with top frame, and a 1-pixel border.
inline RECT frame_insets(DWORD style) {
#ifdef _WIN32
  RECT r{0, 0, 0, 0};
  AdjustWindowRectEx(&r, style, FALSE, 0);
  return RECT{-r.left, -r.top, r.right, r.bottom};
#else
  if ((style & WS_CAPTION) == WS_CAPTION) {
    return RECT{VLMR_FRAME_WIDTH, VLMR_CAPTION_HEIGHT, VLMR_FRAME_WIDTH, VLMR_FRAME_WIDTH};
  }
  if (style & WS_BORDER) return RECT{1, 1, 1, 1};
  return RECT{0, 0, 0, 0};
#endif
}

}  // namespace vlmr_test
