// Driving a program without a person in the Windows build: the script of input
// (VELMORA_SCRIPT), the frame limit (VELMORA_FRAMES) and the screenshot of the
// last frame (VELMORA_SCREENSHOT), over the real API. The executable's
// SwapBuffers import is redirected here when the program starts; each call is
// a frame. Screenshots are read with glReadPixels before the present, and the
// frame's actions are posted to the window as messages after it.
#include "import_patch.h"
#include "script.h"
#include "vlmr_platform.h"
#include "win32_driver.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace vlmr {
namespace {

using SwapBuffersFn = BOOL(WINAPI*)(HDC);

struct Driver {
  SwapBuffersFn real_swap = nullptr;
  std::vector<ScriptAction> actions;  // in frame order
  size_t next = 0;                    // first action not yet played
  long close_after = 0;               // VELMORA_FRAMES, 0 for none
  std::string screenshot;             // VELMORA_SCREENSHOT, empty for none
  long frame = 0;                     // SwapBuffers calls so far

  // The last frame drawn, kept only while VELMORA_SCREENSHOT is set.
  std::vector<uint8_t> last;
  int last_width = 0, last_height = 0;
  HWND last_window = nullptr;
  bool screenshot_done = false;

  std::set<int> keys_down;     // keys the script holds down
  WPARAM buttons = 0;          // MK_ flags of the buttons the script holds down
  HHOOK destroy_hook = nullptr;
};

Driver g_driver;

[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  std::exit(2);
}

std::vector<ScriptAction> read_script(const char* file) {
  std::ifstream in(file);
  if (!in) fail(std::string("VELMORA_SCRIPT: ") + file + ": cannot open: " + std::strerror(errno));
  std::string error;
  auto actions = parse_script(in, file, error);
  if (!actions) fail("VELMORA_SCRIPT: " + error);
  return std::move(*actions);
}

long read_frames(const char* text) {
  long n = 0;
  const char* end = text + std::strlen(text);
  auto [p, ec] = std::from_chars(text, end, n);
  if (ec != std::errc() || p != end || n < 1) {
    fail(std::string("VELMORA_FRAMES: '") + text + "' is not a frame count (1 or more)");
  }
  return n;
}

void write_png(const std::string& path, std::vector<uint8_t> rgba, int width, int height,
               const char* origin) {
  // A screenshot shows what the window shows: the window is opaque whatever
  // alpha the program cleared or drew with.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  if (rgba.empty() || !VlmrWritePng(path.c_str(), rgba.data(), width, height)) {
    std::fprintf(stderr, "%s: cannot write screenshot %s\n", origin, path.c_str());
    return;
  }
  std::fprintf(stderr, "screenshot written to %s\n", path.c_str());
}

// The client area of the window being drawn, top row first, from the buffer
// the program draws into, leaving its pixel-store and read state as it was.
std::vector<uint8_t> read_gl_pixels(HWND window, int& width, int& height) {
  RECT r{};
  GetClientRect(window, &r);
  width = r.right - r.left;
  height = r.bottom - r.top;
  if (width <= 0 || height <= 0) {
    width = height = 0;
    return {};
  }
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> bottom_up(row * static_cast<size_t>(height));
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glPixelStorei(GL_PACK_SKIP_ROWS, 0);
  glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
  glPixelStorei(GL_PACK_SWAP_BYTES, GL_FALSE);
  glPixelStorei(GL_PACK_LSB_FIRST, GL_FALSE);
  GLint read_buffer = 0, draw_buffer = 0;
  glGetIntegerv(GL_READ_BUFFER, &read_buffer);
  glGetIntegerv(GL_DRAW_BUFFER, &draw_buffer);
  glReadBuffer(static_cast<GLenum>(draw_buffer));
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
  glReadBuffer(static_cast<GLenum>(read_buffer));
  glPopClientAttrib();

  std::vector<uint8_t> pixels(bottom_up.size());
  for (int y = 0; y < height; ++y) {
    std::memcpy(pixels.data() + static_cast<size_t>(y) * row,
                bottom_up.data() + static_cast<size_t>(height - 1 - y) * row, row);
  }
  return pixels;
}

// Child windows painted with GDI (image buttons, the status bar) lie over the
// GL scene: a screenshot shows them where the window shows them, each within
// its own shape. Their pixels are copied from their device contexts.
struct ComposeTarget {
  HWND parent;
  std::vector<uint8_t>* rgba;
  int width, height;
};

BOOL CALLBACK compose_child(HWND child, LPARAM param) {
  auto& t = *reinterpret_cast<ComposeTarget*>(param);
  if (GetParent(child) != t.parent || !IsWindowVisible(child)) return TRUE;
  RECT c{};
  GetClientRect(child, &c);
  const int w = c.right, h = c.bottom;
  if (w <= 0 || h <= 0) return TRUE;
  POINT origin{0, 0};
  MapWindowPoints(child, t.parent, &origin, 1);

  HDC dc = GetDC(child);
  HDC mem = CreateCompatibleDC(dc);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (dib != nullptr && bits != nullptr) {
    HGDIOBJ old = SelectObject(mem, dib);
    BitBlt(mem, 0, 0, w, h, dc, 0, 0, SRCCOPY);
    GdiFlush();
    HRGN shape = CreateRectRgn(0, 0, 0, 0);
    const bool shaped = GetWindowRgn(child, shape) != ERROR;
    const auto* src = static_cast<const uint32_t*>(bits);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const int px = origin.x + x, py = origin.y + y;
        if (px < 0 || py < 0 || px >= t.width || py >= t.height) continue;
        if (shaped && !PtInRegion(shape, x, y)) continue;
        const uint32_t v = src[static_cast<size_t>(y) * w + x];
        uint8_t* p = &(*t.rgba)[(static_cast<size_t>(py) * t.width + px) * 4];
        p[0] = static_cast<uint8_t>(v >> 16);
        p[1] = static_cast<uint8_t>(v >> 8);
        p[2] = static_cast<uint8_t>(v);
        p[3] = 255;
      }
    }
    DeleteObject(shape);
    SelectObject(mem, old);
  }
  if (dib != nullptr) DeleteObject(dib);
  DeleteDC(mem);
  ReleaseDC(child, dc);
  return TRUE;
}

std::vector<uint8_t> frame_pixels(HWND window, int& width, int& height) {
  std::vector<uint8_t> pixels = read_gl_pixels(window, width, height);
  if (!pixels.empty()) {
    ComposeTarget t{window, &pixels, width, height};
    EnumChildWindows(window, compose_child, reinterpret_cast<LPARAM>(&t));
  }
  return pixels;
}

void play_key(Driver& d, HWND target, int vk, bool down) {
  const bool was_down = d.keys_down.count(vk) != 0;
  const bool alt_held = vk != VK_MENU && d.keys_down.count(VK_MENU) != 0;
  if (down) d.keys_down.insert(vk);
  else d.keys_down.erase(vk);
  const KeyMessage m = key_message(vk, down, was_down, alt_held);
  PostMessageA(target, m.message, m.wParam, m.lParam);
}

WPARAM key_flags(const Driver& d) {
  WPARAM f = d.buttons;
  if (d.keys_down.count(VK_SHIFT)) f |= MK_SHIFT;
  if (d.keys_down.count(VK_CONTROL)) f |= MK_CONTROL;
  return f;
}

// A scripted mouse message goes where a real one would: to the window that
// holds the capture, else to the descendant of the main window under the
// point. The pointer moves there first, so GetCursorPos agrees.
void deliver(Driver& d, HWND top, UINT message, int x, int y) {
  POINT screen{x, y};
  ClientToScreen(top, &screen);
  SetCursorPos(screen.x, screen.y);
  HWND target = GetCapture();
  if (target == nullptr) {
    target = top;
    HWND hit = WindowFromPoint(screen);
    if (hit != nullptr && (hit == top || IsChild(top, hit))) target = hit;
  }
  POINT local = screen;
  ScreenToClient(target, &local);
  PostMessageA(target, message, key_flags(d),
               MAKELPARAM(static_cast<WORD>(local.x & 0xFFFF), static_cast<WORD>(local.y & 0xFFFF)));
}

void play_button(Driver& d, HWND top, MouseButton button, bool down, int x, int y) {
  static constexpr struct {
    WPARAM flag;
    UINT down, up;
  } kButtons[] = {{MK_LBUTTON, WM_LBUTTONDOWN, WM_LBUTTONUP},
                  {MK_RBUTTON, WM_RBUTTONDOWN, WM_RBUTTONUP},
                  {MK_MBUTTON, WM_MBUTTONDOWN, WM_MBUTTONUP}};
  const auto& b = kButtons[static_cast<int>(button)];
  // The button state changes first, so the message's MK_ flags show it as a
  // real press or release would.
  if (down) d.buttons |= b.flag;
  else d.buttons &= ~b.flag;
  deliver(d, top, down ? b.down : b.up, x, y);
}

// The close button: WM_SYSCOMMAND SC_CLOSE, which DefWindowProc turns into
// WM_CLOSE and then DestroyWindow.
void request_close(HWND window) { PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0); }

void play(Driver& d, HWND target, const ScriptAction& a) {
  switch (a.verb) {
    case ScriptVerb::KeyDown:
    case ScriptVerb::KeyUp:
      play_key(d, target, a.key, a.verb == ScriptVerb::KeyDown);
      break;
    case ScriptVerb::MouseDown:
    case ScriptVerb::MouseUp:
      play_button(d, target, a.button, a.verb == ScriptVerb::MouseDown, a.x, a.y);
      break;
    case ScriptVerb::MouseMove:
      deliver(d, target, WM_MOUSEMOVE, a.x, a.y);
      break;
    case ScriptVerb::Drag:
      play_button(d, target, a.button, true, a.x, a.y);
      for (int i = 1; i <= a.steps; ++i) {
        const long long dx = static_cast<long long>(a.x2) - a.x;
        const long long dy = static_cast<long long>(a.y2) - a.y;
        deliver(d, target, WM_MOUSEMOVE, static_cast<int>(a.x + dx * i / a.steps),
                static_cast<int>(a.y + dy * i / a.steps));
      }
      play_button(d, target, a.button, false, a.x2, a.y2);
      break;
    case ScriptVerb::Close:
      request_close(target);
      break;
    case ScriptVerb::Resize: {
      RECT r{};
      GetWindowRect(target, &r);
      MoveWindow(target, r.left, r.top, a.x, a.y, TRUE);
      break;
    }
    case ScriptVerb::Screenshot:
      break;
  }
}

void before_present(Driver& d, HWND window) {
  std::vector<uint8_t> pixels;
  int width = 0, height = 0;
  bool have = false;
  for (size_t i = d.next; i < d.actions.size() && d.actions[i].frame <= d.frame; ++i) {
    const ScriptAction& a = d.actions[i];
    if (a.verb != ScriptVerb::Screenshot) continue;
    if (!have) pixels = frame_pixels(window, width, height), have = true;
    write_png(a.path, pixels, width, height, "VELMORA_SCRIPT");
  }
  if (!d.screenshot.empty()) {
    if (!have) pixels = frame_pixels(window, width, height);
    d.last = std::move(pixels);
    d.last_width = width;
    d.last_height = height;
    d.last_window = window;
  }
}

void after_present(Driver& d, HWND window) {
  while (d.next < d.actions.size() && d.actions[d.next].frame <= d.frame) {
    play(d, window, d.actions[d.next++]);
  }
  if (d.close_after != 0 && d.frame == d.close_after) request_close(window);
}

// The window whose frames are kept is being destroyed: its last frame is the
// screenshot.
void window_closing(Driver& d, HWND window) {
  if (d.screenshot.empty() || d.screenshot_done) return;
  if (d.last_window != window) return;
  write_png(d.screenshot, std::move(d.last), d.last_width, d.last_height, "VELMORA_SCREENSHOT");
  d.last.clear();
  d.last_window = nullptr;
  d.screenshot_done = true;
}

LRESULT CALLBACK watch_destroy(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    const auto* m = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (m->message == WM_DESTROY) window_closing(g_driver, m->hwnd);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

BOOL WINAPI driven_swap_buffers(HDC dc) {
  Driver& d = g_driver;
  ++d.frame;
  HWND window = WindowFromDC(dc);
  if (window != nullptr) before_present(d, window);
  const BOOL ok = d.real_swap(dc);
  if (window != nullptr) after_present(d, window);
  return ok;
}

// A program that ends without destroying its window (or whose window was
// destroyed on another path) still gets its screenshot.
void write_at_exit() {
  Driver& d = g_driver;
  if (d.screenshot.empty() || d.screenshot_done) return;
  if (d.last_window == nullptr) {
    std::fprintf(stderr, "VELMORA_SCREENSHOT: no frame was drawn, %s not written\n",
                 d.screenshot.c_str());
    return;
  }
  window_closing(d, d.last_window);
}

// Reads the environment and redirects SwapBuffers when the program starts.
struct Start {
  Start() {
    Driver& d = g_driver;
    if (const char* s = std::getenv("VELMORA_SCRIPT"); s && *s) d.actions = read_script(s);
    if (const char* s = std::getenv("VELMORA_FRAMES"); s && *s) d.close_after = read_frames(s);
    if (const char* s = std::getenv("VELMORA_SCREENSHOT"); s && *s) d.screenshot = s;
    install_message_box_answer();
    HMODULE gdi32 = LoadLibraryA("gdi32.dll");
    if (gdi32 == nullptr) return;
    d.real_swap = reinterpret_cast<SwapBuffersFn>(
        reinterpret_cast<void*>(GetProcAddress(gdi32, "SwapBuffers")));
    if (d.real_swap == nullptr) return;
    redirect_import(reinterpret_cast<void*>(d.real_swap),
                    reinterpret_cast<void*>(&driven_swap_buffers));
    if (!d.screenshot.empty()) {
      d.destroy_hook = SetWindowsHookExA(WH_CALLWNDPROC, watch_destroy, nullptr, GetCurrentThreadId());
      std::atexit(write_at_exit);
    }
  }
};

const Start g_start;

}  // namespace
}  // namespace vlmr

const char* VlmrPlatformName() { return "win32"; }
long VlmrFrameCount() { return vlmr::g_driver.frame; }
