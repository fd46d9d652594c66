// The recorder (record.h) in the Windows build. While VELMORA_RECORD is set,
// the executable's PeekMessageA and GetMessageA imports are redirected here:
// each keyboard and mouse message the program takes from its queue is
// reported as a person's input (the shot key's are taken out of the queue
// and never reach the program), and a hook on the thread's sent messages
// reports the close button and the end of a resize by the frame. Its
// GetMessageA is the frame clock's as well (win32_frame_clock.h), which stays
// out of the import while the recorder holds it.
#include "import_patch.h"
#include "record.h"
#include "win32_frame_clock.h"

namespace vlmr {
namespace {

using PeekMessageFn = BOOL(WINAPI*)(MSG*, HWND, UINT, UINT, UINT);
using GetMessageFn = BOOL(WINAPI*)(MSG*, HWND, UINT, UINT);
PeekMessageFn g_real_peek = nullptr;
GetMessageFn g_real_get = nullptr;

bool is_key(UINT m) {
  return m == WM_KEYDOWN || m == WM_KEYUP || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP;
}
bool is_key_down(UINT m) { return m == WM_KEYDOWN || m == WM_SYSKEYDOWN; }

// The shot key's messages (its presses, releases and characters) are the
// recorder's alone.
bool is_shot_message(const MSG& m) {
  if (!is_key(m.message)) return false;
  HWND top = m.hwnd != nullptr ? GetAncestor(m.hwnd, GA_ROOT) : nullptr;
  return drive::record_takes_key(top, static_cast<int>(m.wParam), is_key_down(m.message));
}

// Reports a message the program takes from its queue.
void report(const MSG& m) {
  if (m.hwnd == nullptr) return;
  HWND top = GetAncestor(m.hwnd, GA_ROOT);
  if (is_key(m.message)) {
    drive::record_input(top, is_key_down(m.message) ? WM_KEYDOWN : WM_KEYUP,
                        static_cast<int>(m.wParam), 0);
    return;
  }
  if (m.message < WM_MOUSEMOVE || m.message > WM_MBUTTONUP || m.message == WM_LBUTTONDBLCLK ||
      m.message == WM_RBUTTONDBLCLK || m.message == WM_MBUTTONDBLCLK) {
    return;
  }
  // The point, from the window that got it to the top-level window's client area.
  POINT p{static_cast<short>(LOWORD(m.lParam)), static_cast<short>(HIWORD(m.lParam))};
  MapWindowPoints(m.hwnd, top, &p, 1);
  drive::record_input(top, m.message, p.x, p.y);
}

BOOL WINAPI recorded_peek(MSG* msg, HWND window, UINT lo, UINT hi, UINT flags) {
  MSG m{};
  for (;;) {
    if (!g_real_peek(&m, window, lo, hi, flags)) return FALSE;
    if (!is_shot_message(m)) break;
    // Taken out of the queue, whether the program asked to remove it or not.
    if ((flags & PM_REMOVE) == 0) g_real_peek(&m, window, lo, hi, PM_REMOVE);
  }
  if ((flags & PM_REMOVE) != 0) report(m);
  if (msg != nullptr) *msg = m;
  return TRUE;
}

BOOL WINAPI recorded_get(MSG* msg, HWND window, UINT lo, UINT hi) {
  MSG m{};
  BOOL got = FALSE;
  do {
    drive::serve_timers_before_wait(window, lo, hi);
    got = g_real_get(&m, window, lo, hi);
  } while (got > 0 && is_shot_message(m));
  if (got > 0) report(m);
  if (msg != nullptr) *msg = m;
  return got;
}

LRESULT CALLBACK watch_frame(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    const auto* m = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (GetParent(m->hwnd) == nullptr) {
      if (m->message == WM_SYSCOMMAND && (m->wParam & 0xFFF0) == SC_CLOSE) {
        drive::record_input(m->hwnd, WM_CLOSE, 0, 0);
      } else if (m->message == WM_EXITSIZEMOVE) {
        RECT r{};
        GetWindowRect(m->hwnd, &r);
        drive::record_input(m->hwnd, WM_SIZE, r.right - r.left, r.bottom - r.top);
      }
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

struct Install {
  Install() {
    if (!drive::recording()) return;
    g_real_peek = redirect_system_import("user32.dll", "PeekMessageA", &recorded_peek);
    g_real_get = redirect_system_import("user32.dll", "GetMessageA", &recorded_get);
    SetWindowsHookExA(WH_CALLWNDPROC, watch_frame, nullptr, GetCurrentThreadId());
  }
};

const Install g_install;

}  // namespace
}  // namespace vlmr
