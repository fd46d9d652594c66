// The driver (driver.h) in the Windows build. When the program starts, the
// executable's SwapBuffers import is redirected here, so each call is a frame
// the driver sees before and after the real present, and is paced as on
// Linux; a hook on the thread's sent messages tells it of each window with a
// pixel format being destroyed. The driver's input is posted to the windows
// as messages.
#include "driver.h"
#include "import_patch.h"
#include "presented_picture.h"
#include "swap_pacing.h"
#include "win32_hooks.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace vlmr {
namespace {

using SwapBuffersFn = BOOL(WINAPI*)(HDC);
SwapBuffersFn g_real_swap = nullptr;
long g_frames = 0;  // SwapBuffers calls so far

// Presenting at the display's pace (VELMORA_SWAP_INTERVAL, 1 refresh by
// default), as the Linux X11 backend does: through the driver's
// WGL_EXT_swap_control where it is offered, else on the same drift-free
// deadline clock. A driver may offer the extension and still not wait (Wine
// on a display whose GLX has no swap control): the first presents after the
// interval is set are timed, and when they come at under half the period the
// interval is set back to 0 and the clock takes over.
class Pacing {
 public:
  void before_swap(HDC dc) {
    if (!started_) start(dc);
    if (use_clock_) {
      clock_.wait(refresh_hz_, interval_);
      return;
    }
    const HGLRC context = wglGetCurrentContext();
    if (context != nullptr && context != set_for_) {
      set_for_ = context;
      set_interval_(interval_);
    }
  }

  void after_swap() {
    if (use_clock_ || interval_ == 0 || checked_) return;
    const auto now = PacingClock::now();
    if (presents_++ > 0) gaps_.push_back(std::chrono::duration<double>(now - last_).count());
    last_ = now;
    if (gaps_.size() < kChecked) return;
    checked_ = true;
    std::nth_element(gaps_.begin(), gaps_.begin() + kChecked / 2, gaps_.end());
    if (gaps_[kChecked / 2] < 0.5 * interval_ / refresh_hz_) {
      set_interval_(0);  // the driver does not wait: the clock does
      use_clock_ = true;
    }
  }

 private:
  static constexpr size_t kChecked = 8;

  void start(HDC dc) {
    started_ = true;
    interval_ = swap_interval(1);
    // The display's refresh rate; 0 and 1 stand for the hardware's default.
    const int hz = GetDeviceCaps(dc, VREFRESH);
    refresh_hz_ = hz >= 20 && hz <= 500 ? hz : 60.0;
    set_interval_ = reinterpret_cast<SwapIntervalFn>(wglGetProcAddress("wglSwapIntervalEXT"));
    use_clock_ = set_interval_ == nullptr || !offers_swap_control(dc);
  }

  // Whether the driver lists WGL_EXT_swap_control (an older driver may give
  // the function without the name, or the name only in GL_EXTENSIONS).
  static bool offers_swap_control(HDC dc) {
    using ExtensionsArb = const char*(WINAPI*)(HDC);
    using ExtensionsExt = const char*(WINAPI*)();
    const char* list = nullptr;
    if (auto arb = reinterpret_cast<ExtensionsArb>(wglGetProcAddress("wglGetExtensionsStringARB")))
      list = arb(dc);
    else if (auto ext =
                 reinterpret_cast<ExtensionsExt>(wglGetProcAddress("wglGetExtensionsStringEXT")))
      list = ext();
    return has_word(list, "WGL_EXT_swap_control") ||
           has_word(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)),
                    "WGL_EXT_swap_control");
  }

  static bool has_word(const char* list, const char* word) {
    if (list == nullptr) return false;
    const size_t n = std::strlen(word);
    for (const char* p = list; (p = std::strstr(p, word)) != nullptr; p += n) {
      if ((p == list || p[-1] == ' ') && (p[n] == '\0' || p[n] == ' ')) return true;
    }
    return false;
  }

  using SwapIntervalFn = BOOL(WINAPI*)(int);
  bool started_ = false;
  int interval_ = 1;
  double refresh_hz_ = 60.0;
  SwapIntervalFn set_interval_ = nullptr;
  HGLRC set_for_ = nullptr;  // the context the WGL interval was last set on
  bool use_clock_ = true;
  SwapClock clock_;
  // The check that the WGL interval holds presents back.
  bool checked_ = false;
  long presents_ = 0;
  PacingClock::time_point last_{};
  std::vector<double> gaps_;
};

Pacing g_pacing;

BOOL WINAPI driven_swap_buffers(HDC dc) {
  ++g_frames;
  HWND window = WindowFromDC(dc);
  if (window != nullptr) drive::before_present(window, g_frames);
  g_pacing.before_swap(dc);
  const BOOL ok = g_real_swap(dc);
  g_pacing.after_swap();
  if (window != nullptr) drive::after_present(window, g_frames, ok != FALSE);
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
    // DestroyWindow hides the window before WM_DESTROY: what it shows is
    // taken while it still shows it.
    if (m->message == WM_WINDOWPOSCHANGING && m->lParam != 0 &&
        (reinterpret_cast<const WINDOWPOS*>(m->lParam)->flags & SWP_HIDEWINDOW) != 0 &&
        has_pixel_format(m->hwnd)) {
      drive::keep_shown_picture(m->hwnd);
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

struct Start {
  Start() {
    install_message_box_answer();
    install_paint_capture();
    install_load_image_report();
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
