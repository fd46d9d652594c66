// The driving script on arbitrary text: the parser, then each action played
// on a headless OpenGL window the way the driver plays it (key and mouse
// messages, drags, resizes, the screenshot read-back, close requests), with
// the window's messages handled as a program would handle them. Whatever a
// script that parses asks for must be playable within one frame's work.
#include "core.h"
#include "gl_window.h"
#include "script.h"

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

namespace {

// Keeps the window open: a close request is noted, not acted on.
LRESULT keep_open(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) return 0;
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

void mouse(vlmr::Window& w, UINT message, int x, int y) {
  vlmr::deliver_mouse(w, message, x, y, vlmr::mouse_key_flags());
}

void play(vlmr::Window& w, const vlmr::ScriptAction& a) {
  using vlmr::ScriptVerb;
  static constexpr UINT kDown[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
  static constexpr UINT kUp[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
  static constexpr int kButtonKeys[] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
  const int b = static_cast<int>(a.button);
  switch (a.verb) {
    case ScriptVerb::KeyDown:
    case ScriptVerb::KeyUp: {
      const auto m = vlmr::key_message(a.key, a.verb == ScriptVerb::KeyDown, false, false);
      PostMessageA(w.hwnd(), m.message, m.wParam, m.lParam);
      break;
    }
    case ScriptVerb::MouseDown:
    case ScriptVerb::MouseUp: {
      const bool down = a.verb == ScriptVerb::MouseDown;
      vlmr::set_key_state(kButtonKeys[b], down);
      mouse(w, down ? kDown[b] : kUp[b], a.x, a.y);
      break;
    }
    case ScriptVerb::MouseMove: mouse(w, WM_MOUSEMOVE, a.x, a.y); break;
    case ScriptVerb::Drag:
      vlmr::set_key_state(kButtonKeys[b], true);
      mouse(w, kDown[b], a.x, a.y);
      for (int i = 1; i <= a.steps; ++i) {
        const long long dx = static_cast<long long>(a.x2) - a.x;
        const long long dy = static_cast<long long>(a.y2) - a.y;
        mouse(w, WM_MOUSEMOVE, static_cast<int>(a.x + dx * i / a.steps),
              static_cast<int>(a.y + dy * i / a.steps));
      }
      vlmr::set_key_state(kButtonKeys[b], false);
      mouse(w, kUp[b], a.x2, a.y2);
      break;
    case ScriptVerb::Resize:
      MoveWindow(w.hwnd(), w.rect.left, w.rect.top, a.x, a.y, TRUE);
      break;
    case ScriptVerb::Screenshot: {
      int width = 0, height = 0;
      const auto pixels = vlmr::read_gl_pixels(w, width, height);
      if (pixels.size() != size_t(width) * size_t(height) * 4) std::abort();
      break;
    }
    case ScriptVerb::Close:
      vlmr::request_close(w);
      break;
  }
}

// Closed at exit, as a program closes its window.
std::unique_ptr<vlmr_test::GlWindow> g_window;

}  // namespace

// The window and its context are made once, before the first input, so what
// the GL driver keeps for its lifetime is not taken for a leak of an input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("VELMORA_PLATFORM", "headless", 0);
  g_window = std::make_unique<vlmr_test::GlWindow>(keep_open, 320, 240, "FuzzScriptWindow");
  if (!g_window->ok()) std::abort();
  // Before the platform's own statics go, which the window's closing needs.
  std::atexit([] { g_window.reset(); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vlmr_test::GlWindow& window = *g_window;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::string error;
  auto actions = vlmr::parse_script(in, "fuzz.txt", error);
  if (!actions) {
    // A refused script names its file and line.
    if (error.rfind("fuzz.txt:", 0) != 0) std::abort();
    return 0;
  }
  vlmr::Window* w = vlmr::find_window(window.hwnd);
  if (!w) std::abort();
  for (const auto& a : *actions) {
    play(*w, a);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }
  MoveWindow(window.hwnd, 10, 20, 320, 240, FALSE);  // the next input starts alike
  return 0;
}
