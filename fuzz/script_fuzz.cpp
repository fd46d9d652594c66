// The driving script on arbitrary text: the parser, then its actions played
// at once by the driver itself on a headless OpenGL window (key and mouse
// input as a person's, drags, resizes, the screenshot read-back with the
// child windows laid over it, close requests), with the window's messages
// handled as a program would handle them. Whatever a script that parses asks
// for must be playable within one frame's work.
#include "driver.h"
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
  vlmr::drive::play_now(window.hwnd, *actions);
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  MoveWindow(window.hwnd, 10, 20, 320, 240, FALSE);  // the next input starts alike
  return 0;
}
