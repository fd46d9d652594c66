// The driver (driver.h) in the Windows build. When the program starts, the
// executable's SwapBuffers import is redirected here, so each call is a frame
// the driver sees before and after the real present; a hook on the thread's
// sent messages tells it of each window with a pixel format being destroyed.
// The driver's input is posted to the windows as messages.
#include "driver.h"
#include "import_patch.h"
#include "win32_hooks.h"

#include <cstdlib>

namespace vlmr {
namespace {

using SwapBuffersFn = BOOL(WINAPI*)(HDC);
SwapBuffersFn g_real_swap = nullptr;
long g_frames = 0;  // SwapBuffers calls so far

BOOL WINAPI driven_swap_buffers(HDC dc) {
  ++g_frames;
  HWND window = WindowFromDC(dc);
  if (window != nullptr) drive::before_present(window, g_frames);
  const BOOL ok = g_real_swap(dc);
  if (window != nullptr) drive::after_present(window, g_frames);
  return ok;
}

bool has_pixel_format(HWND window) {
  HDC dc = GetDC(window);
  const bool gl = dc != nullptr && GetPixelFormat(dc) != 0;
  if (dc != nullptr) ReleaseDC(window, dc);
  return gl;
}

LRESULT CALLBACK watch_destroy(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    const auto* m = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (m->message == WM_DESTROY && has_pixel_format(m->hwnd)) drive::window_closing(m->hwnd);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

struct Start {
  Start() {
    install_message_box_answer();
    install_paint_capture();
    g_real_swap = redirect_system_import("gdi32.dll", "SwapBuffers", &driven_swap_buffers);
    if (g_real_swap == nullptr) return;
    // Only a screenshot needs to know of closing windows.
    if (const char* s = std::getenv("VELMORA_SCREENSHOT"); s && *s) {
      SetWindowsHookExA(WH_CALLWNDPROC, watch_destroy, nullptr, GetCurrentThreadId());
    }
  }
};

const Start g_start;

}  // namespace

namespace drive {

// SetCursorPos moves the real pointer, as a person's hand would.
void move_pointer(POINT screen) { SetCursorPos(screen.x, screen.y); }

// Posted messages leave the thread's key state alone: it is set here, so
// TranslateMessage and GetKeyState see the keys the script holds down.
void set_key(int vk, bool down) {
  BYTE state[256];
  if (vk < 0 || vk > 255 || !GetKeyboardState(state)) return;
  state[vk] = static_cast<BYTE>((state[vk] & 0x01) | (down ? 0x80 : 0));  // keeps the toggle
  SetKeyboardState(state);
}

void queue_input(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  PostMessageA(window, message, wParam, lParam);
}

}  // namespace drive
}  // namespace vlmr

const char* VlmrPlatformName() { return "win32"; }
long VlmrFrameCount() { return vlmr::g_frames; }
