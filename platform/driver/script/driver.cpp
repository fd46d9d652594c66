// The driver (see driver.h): reads its settings, plays the script's actions
// after their frames as input messages, takes screenshots before presents and
// writes the last frame for VELMORA_SCREENSHOT.
#include "driver.h"

#include "expect.h"
#include "frame_clock.h"
#include "keyboard.h"
#include "presented_picture.h"
#include "process_id.h"
#include "program_report.h"
#include "record.h"
#include "script.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>

namespace vlmr::drive {

[[noreturn]] void fail_setting(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  std::exit(2);
}

namespace {

// A mouse move waiting to be queued: moves queued back to back merge into the
// latest, as Win32 merges the pointer motion waiting in a queue.
struct PendingMove {
  HWND window = nullptr;
  WPARAM flags = 0;
  LPARAM where = 0;
};

// The screenshot's record of the latest frame presented, as it was before a
// frame, so that a frame that turns out not to be presented leaves it as it was.
struct ShotState {
  HWND window = nullptr;
  long presented = 0;
  long picture_frame = 0;
  int width = 0, height = 0;
  bool window_destroyed = false;
  bool swapped = false;  // the frame's picture took the place of the older one
};

struct Driver {
  std::vector<ScriptAction> actions;  // in frame order
  std::string script;                 // VELMORA_SCRIPT, empty for none
  size_t next = 0;                    // first action not yet played
  long last_frame = 0;                // the last frame presented
  long close_after = 0;               // VELMORA_FRAMES, 0 for none
  std::string screenshot;             // VELMORA_SCREENSHOT, empty for none

  // For VELMORA_SCREENSHOT, written when the process ends: the latest frame
  // presented, the window that presented it while that window lives, and the
  // picture of the latest frame that was read back (when it was presented,
  // see may_be_last, or when its window closed). The picture is current
  // while picture_frame == presented.
  HWND presented_window = nullptr;
  long presented = 0;
  bool window_destroyed = false;  // the window of frame `presented` is gone
  std::vector<uint8_t> last;
  int last_width = 0, last_height = 0;
  // The memory of the frames read back when they were presented, kept for
  // the next read-back (see read_gl_pixels).
  std::vector<uint8_t> read_back;
  long picture_frame = 0;
  long close_frame = 0;  // the first frame after which the driver closes the window; 0: none
  unsigned long process = this_process_id();  // the process that reads and writes them
  bool screenshot_done = false;
  bool keep_every_frame = false;  // the platform's windows can vanish unannounced
  ShotState before_frame;         // as it was before the frame being presented

  std::set<int> keys_down;  // keys the script holds down
  WPARAM buttons = 0;       // MK_ flags of the mouse buttons it holds down
  bool move_pending = false;
  PendingMove pending;
};

// Made by driver() on first use and never destroyed: windows may still close,
// and the screenshot be written, while the process ends.
Driver* g_driver = nullptr;

void write_at_exit();
void end_frame_checks();

long read_frames(const char* text) {
  long n = 0;
  const char* end = text + std::strlen(text);
  auto [p, ec] = std::from_chars(text, end, n);
  if (ec != std::errc() || p != end || n < 1) {
    fail_setting(std::string("VELMORA_FRAMES: '") + text + "' is not a frame count (1 or more)");
  }
  return n;
}

// The environment is read once, on first use.
Driver& driver() {
  if (g_driver) return *g_driver;
  Driver* d = g_driver = new Driver;
  if (const char* s = std::getenv("VELMORA_SCRIPT"); s && *s) {
    std::string error;
    auto actions = read_script_file(s, error);
    if (!actions) fail_setting("VELMORA_SCRIPT: " + error);
    d->actions = std::move(*actions);
    d->script = s;
  }
  // Registered before the screenshot's, so it runs after it: the exit code
  // of a run whose frame checks failed is set last.
  for (const ScriptAction& a : d->actions) {
    if (a.verb != ScriptVerb::Expect) continue;
    update_references();  // a bad setting stops the program before any check
    std::atexit(end_frame_checks);
    read_references_ahead(d->actions);
    break;
  }
  if (const char* s = std::getenv("VELMORA_FRAMES"); s && *s) d->close_after = read_frames(s);
  recording();  // opens the recording, or ends the program naming why it cannot
  if (const char* s = std::getenv("VELMORA_SCREENSHOT"); s && *s) d->screenshot = s;
  d->close_frame = d->close_after;
  for (const ScriptAction& a : d->actions) {
    if (a.verb == ScriptVerb::Close && (d->close_frame == 0 || a.frame < d->close_frame)) {
      d->close_frame = a.frame;
    }
  }
  // The screenshot is written when the process ends, from the last frame
  // presented, whichever window presented it. An X11 window can be destroyed
  // by another client with no warning, its picture lost with it: there every
  // frame is read back as it is presented.
  if (!d->screenshot.empty()) {
    std::atexit(write_at_exit);
    d->keep_every_frame = std::strcmp(VlmrPlatformName(), "x11") == 0;
  }
  return *d;
}

void write_png(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height,
               const char* origin) {
  // A screenshot shows what the window shows: the window is opaque whatever
  // alpha the program cleared or drew with.
  std::vector<uint8_t> opaque = rgba;
  for (size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
  if (opaque.empty() || !VlmrWritePng(path.c_str(), opaque.data(), width, height)) {
    std::fprintf(stderr, "%s: cannot write screenshot %s\n", origin, path.c_str());
    return;
  }
  std::fprintf(stderr, "screenshot written to %s\n", path.c_str());
}

// The window's client area with its child windows laid over the GL frame,
// in `reuse`'s memory when it has room (see read_gl_pixels).
std::vector<uint8_t> frame_pixels(HWND window, int& width, int& height,
                                  std::vector<uint8_t> reuse = {}) {
  std::vector<uint8_t> pixels = read_gl_pixels(window, width, height, std::move(reuse));
  if (!pixels.empty()) draw_child_windows(window, pixels, width, height);
  return pixels;
}

void flush_move(Driver& d) {
  if (!d.move_pending) return;
  d.move_pending = false;
  queue_input(d.pending.window, WM_MOUSEMOVE, d.pending.flags, d.pending.where);
}

// Keyboard and mouse messages keep their order: a waiting move goes first.
void queue(Driver& d, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  flush_move(d);
  queue_input(window, message, wParam, lParam);
}

WPARAM key_flags(const Driver& d) {
  WPARAM f = d.buttons;
  if (d.keys_down.count(VK_SHIFT)) f |= MK_SHIFT;
  if (d.keys_down.count(VK_CONTROL)) f |= MK_CONTROL;
  return f;
}

void play_key(Driver& d, HWND window, int vk, bool down) {
  const bool was_down = d.keys_down.count(vk) != 0;
  const bool alt_held = vk != VK_MENU && d.keys_down.count(VK_MENU) != 0;
  if (down) d.keys_down.insert(vk);
  else d.keys_down.erase(vk);
  set_key(vk, down);
  const KeyMessage m = key_message(vk, down, was_down, alt_held);
  queue(d, window, m.message, m.wParam, m.lParam);
}

// The deepest visible, enabled window of top's family under a screen point,
// as WindowFromPoint finds it (a shaped child takes only the points of its
// shape), but among top's own windows alone: the script drives top as if it
// were the window on top, so another program's window over it (tests run side
// by side on one X server under Wine) cannot take its clicks.
HWND family_window_at(HWND top, POINT screen) {
  HWND hit = top;
  for (;;) {
    POINT local = screen;
    ScreenToClient(hit, &local);
    HWND child = ChildWindowFromPointEx(hit, local, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED);
    if (child == nullptr || child == hit) return hit;
    RECT r{};
    GetWindowRect(child, &r);
    HRGN shape = CreateRectRgn(0, 0, 0, 0);
    const bool outside = GetWindowRgn(child, shape) != RGN_ERROR &&
                         !PtInRegion(shape, screen.x - r.left, screen.y - r.top);
    DeleteObject(shape);
    if (outside) return hit;
    hit = child;
  }
}

// A scripted mouse message goes where a real one would: to the window that
// holds the capture, else to the window of top's family under the point. The
// pointer moves there first, so GetCursorPos and the message's pt agree with it.
void deliver(Driver& d, HWND top, UINT message, int x, int y) {
  POINT screen{x, y};
  ClientToScreen(top, &screen);
  HWND target = GetCapture();
  if (target == nullptr) target = family_window_at(top, screen);
  POINT local = screen;
  ScreenToClient(target, &local);
  const WPARAM flags = key_flags(d);
  const LPARAM where =
      MAKELPARAM(static_cast<WORD>(local.x & 0xFFFF), static_cast<WORD>(local.y & 0xFFFF));
  if (message == WM_MOUSEMOVE && d.move_pending && d.pending.window == target &&
      d.pending.flags == flags) {
    move_pointer(screen);
    d.pending.where = where;
    return;
  }
  flush_move(d);  // posted while the pointer is still where it moved to
  move_pointer(screen);
  if (message == WM_MOUSEMOVE) {
    d.pending = PendingMove{target, flags, where};
    d.move_pending = true;
    return;
  }
  queue_input(target, message, flags, where);
}

void play_button(Driver& d, HWND top, MouseButton button, bool down, int x, int y) {
  static constexpr struct {
    int vk;
    WPARAM flag;
    UINT down, up;
  } kButtons[] = {{VK_LBUTTON, MK_LBUTTON, WM_LBUTTONDOWN, WM_LBUTTONUP},
                  {VK_RBUTTON, MK_RBUTTON, WM_RBUTTONDOWN, WM_RBUTTONUP},
                  {VK_MBUTTON, MK_MBUTTON, WM_MBUTTONDOWN, WM_MBUTTONUP}};
  const auto& b = kButtons[static_cast<int>(button)];
  // The button state changes first, so the message's MK_ flags show it as a
  // real press or release would.
  if (down) d.buttons |= b.flag;
  else d.buttons &= ~b.flag;
  set_key(b.vk, down);
  deliver(d, top, down ? b.down : b.up, x, y);
}

// The close button: WM_SYSCOMMAND SC_CLOSE, which DefWindowProc turns into
// WM_CLOSE (and that into DestroyWindow).
void request_close(Driver& d, HWND window) {
  flush_move(d);
  PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void play(Driver& d, HWND window, const ScriptAction& a) {
  switch (a.verb) {
    case ScriptVerb::KeyDown:
    case ScriptVerb::KeyUp:
      play_key(d, window, a.key, a.verb == ScriptVerb::KeyDown);
      break;
    case ScriptVerb::MouseDown:
    case ScriptVerb::MouseUp:
      play_button(d, window, a.button, a.verb == ScriptVerb::MouseDown, a.x, a.y);
      break;
    case ScriptVerb::MouseMove:
      deliver(d, window, WM_MOUSEMOVE, a.x, a.y);
      break;
    case ScriptVerb::Drag:
      play_button(d, window, a.button, true, a.x, a.y);
      for (int i = 1; i <= a.steps; ++i) {
        const long long dx = static_cast<long long>(a.x2) - a.x;
        const long long dy = static_cast<long long>(a.y2) - a.y;
        deliver(d, window, WM_MOUSEMOVE, static_cast<int>(a.x + dx * i / a.steps),
                static_cast<int>(a.y + dy * i / a.steps));
      }
      play_button(d, window, a.button, false, a.x2, a.y2);
      break;
    case ScriptVerb::Close:
      request_close(d, window);
      break;
    case ScriptVerb::Resize: {
      // Sent at once: the window has its new size before the next frame.
      RECT r{};
      GetWindowRect(window, &r);
      MoveWindow(window, r.left, r.top, a.x, a.y, TRUE);
      break;
    }
    case ScriptVerb::Screenshot:
    case ScriptVerb::Expect:
      break;  // taken before the present
  }
}

// Whether the frame about to be presented may be the program's last, so that
// VELMORA_SCREENSHOT reads it back now, while it is whole and the child
// windows still show what went with it: from the frame after which the driver
// closes the window (the frame limit, a script's close) on, and while a quit
// is posted (a program that closed its window on its own, as Escape does,
// presents the frame it was handling and leaves its loop). Any other end is
// caught by keep_closing_picture or write_at_exit, which read the presented
// picture back then.
bool may_be_last(const Driver& d, long frame) {
  if (d.keep_every_frame) return true;
  if (d.close_frame != 0 && frame >= d.close_frame) return true;
  MSG m;
  return PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
}

// Reads back the picture window shows, with its child windows, as the
// picture of the latest frame. Not in a forked child: it has the frames'
// records but not their GL, and reading back would talk to the display over
// the parent's connection.
void read_shown_frame(Driver& d, HWND window) {
  std::vector<uint8_t> shown = read_presented_pixels(window, d.last_width, d.last_height);
  if (shown.empty()) return;
  draw_child_windows(window, shown, d.last_width, d.last_height);
  d.last = std::move(shown);
  d.picture_frame = d.presented;
}

// The window that presented the latest frame is being destroyed: its picture
// is kept now, to be written when the process ends (a program that opens
// another window and presents on it gets that one's last frame instead).
void keep_closing_picture(Driver& d, HWND window) {
  if (d.screenshot.empty() || d.screenshot_done || window != d.presented_window ||
      this_process_id() != d.process) {
    return;
  }
  if (d.picture_frame != d.presented) read_shown_frame(d, window);
  d.presented_window = nullptr;
  d.window_destroyed = true;
}

// The process is ending: the last frame presented is written to
// VELMORA_SCREENSHOT, or what kept it from being written is said.
void write_at_exit() {
  Driver& d = *g_driver;
  if (d.screenshot.empty() || d.screenshot_done || this_process_id() != d.process) return;
  d.screenshot_done = true;
  const char* path = d.screenshot.c_str();
  if (d.presented == 0) {
    std::fprintf(stderr, "VELMORA_SCREENSHOT: no frame was presented, %s not written\n", path);
    return;
  }
  if (d.picture_frame != d.presented && d.presented_window != nullptr) {
    read_shown_frame(d, d.presented_window);
  }
  if (d.picture_frame != d.presented) {
    std::fprintf(stderr,
                 "VELMORA_SCREENSHOT: the picture of frame %ld, the last presented, could not "
                 "be read back (%s), %s not written\n",
                 d.presented,
                 d.window_destroyed ? "its window was gone when it closed"
                                    : "its window shows nothing that can be read",
                 path);
    return;
  }
  write_png(d.screenshot, d.last, d.last_width, d.last_height, "VELMORA_SCREENSHOT");
}

// The process is ending: checks whose frames were never drawn fail, and a run
// with a failed check ends with its own exit code (in the process that drew
// the frames). Handlers registered before
// this one (and static destructors) are skipped then, as a fast exit skips them.
void end_frame_checks() {
  Driver& d = *g_driver;
  if (this_process_id() != d.process) return;  // a forked child ran no checks of its own
  std::vector<const ScriptAction*> unrun;
  for (size_t i = d.next; i < d.actions.size(); ++i) {
    if (d.actions[i].verb == ScriptVerb::Expect && d.actions[i].frame > d.last_frame) {
      unrun.push_back(&d.actions[i]);
    }
  }
  const int code = finish_frame_checks(unrun, d.script, d.last_frame);
  if (code == 0) return;
  std::fflush(nullptr);
  std::_Exit(code);
}

// The frame's screenshots and checks, on one read-back of it.
void shoot_and_check(Driver& d, HWND window, long frame, std::vector<uint8_t>& pixels, int& width,
                     int& height, bool& have_pixels) {
  for (size_t i = d.next; i < d.actions.size() && d.actions[i].frame <= frame; ++i) {
    const ScriptAction& a = d.actions[i];
    if (a.verb != ScriptVerb::Screenshot && a.verb != ScriptVerb::Expect) continue;
    if (!have_pixels) {
      pixels = frame_pixels(window, width, height, std::move(pixels));
      have_pixels = true;
    }
    if (a.verb == ScriptVerb::Expect) {
      run_frame_check(a, d.script, frame, pixels, width, height);
    } else {
      write_png(a.path, pixels, width, height, "VELMORA_SCRIPT");
    }
  }
}

}  // namespace

void before_present(HWND window, long frame) {
  Driver& d = driver();
  report_before_present(window, frame);
  std::vector<uint8_t> pixels = std::move(d.read_back);
  int width = 0, height = 0;
  bool have_pixels = false;
  shoot_and_check(d, window, frame, pixels, width, height, have_pixels);
  if (record_wants_shot() && !have_pixels) {
    pixels = frame_pixels(window, width, height, std::move(pixels));
    have_pixels = true;
  }
  record_before_present(window, frame, pixels, width, height, have_pixels);
  if (!d.screenshot.empty()) {
    d.before_frame = {d.presented_window, d.presented, d.picture_frame, d.last_width,
                      d.last_height, d.window_destroyed, false};
    d.presented_window = window;
    d.presented = frame;
    d.window_destroyed = false;
    if (have_pixels || may_be_last(d, frame)) {
      if (!have_pixels) pixels = frame_pixels(window, width, height, std::move(pixels));
      std::swap(d.last, pixels);  // the older picture's memory is read into next
      d.last_width = width;
      d.last_height = height;
      d.picture_frame = frame;
      d.before_frame.swapped = true;
    }
  }
  d.read_back = std::move(pixels);
}

void play_now(HWND window, const std::vector<ScriptAction>& actions) {
  Driver d;
  for (const ScriptAction& a : actions) {
    if (a.verb == ScriptVerb::Screenshot || a.verb == ScriptVerb::Expect) {
      int width = 0, height = 0;
      const std::vector<uint8_t> pixels = frame_pixels(window, width, height);
      if (pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        fail_setting("screenshot: the read-back does not match the client area");
      }
      // A frame always matches itself, whatever the tolerance.
      if (a.verb == ScriptVerb::Expect &&
          !compare_frames(pixels.data(), pixels.data(), width, height, a.tolerance).passed) {
        fail_setting("expect: a frame does not match itself");
      }
    }
    play(d, window, a);
  }
  flush_move(d);
}

void after_present(HWND window, long frame, bool presented) {
  Driver& d = driver();
  if (!presented && !d.screenshot.empty() && d.presented == frame) {
    // Nothing was shown (the window's native window is gone): the latest
    // frame presented is still the one before.
    const ShotState& b = d.before_frame;
    if (b.swapped) std::swap(d.last, d.read_back);
    d.presented_window = b.window;
    d.presented = b.presented;
    d.picture_frame = b.picture_frame;
    d.last_width = b.width;
    d.last_height = b.height;
    d.window_destroyed = b.window_destroyed;
  }
  d.last_frame = frame;
  record_after_present(frame);
  if (frame_clock_on()) {
    frame_clock_presented();
    serve_due_timers();
  }
  while (d.next < d.actions.size() && d.actions[d.next].frame <= frame) {
    play(d, window, d.actions[d.next++]);
  }
  flush_move(d);
  if (d.close_after != 0 && frame == d.close_after) request_close(d, window);
  report_after_present(window, frame);
}

void window_closing(HWND window) { keep_closing_picture(driver(), window); }

void keep_shown_picture(HWND window) {
  Driver& d = driver();
  if (d.screenshot.empty() || d.screenshot_done || window != d.presented_window ||
      d.picture_frame == d.presented || this_process_id() != d.process) {
    return;
  }
  read_shown_frame(d, window);
}

void lay_over(std::vector<uint8_t>& rgba, int width, int height, POINT origin,
              const uint32_t* picture, int w, int h, HRGN shape) {
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int px = origin.x + x, py = origin.y + y;
      if (px < 0 || py < 0 || px >= width || py >= height) continue;
      if (shape && !PtInRegion(shape, x, y)) continue;
      const uint32_t v = picture[static_cast<size_t>(y) * w + x];
      uint8_t* p = &rgba[(static_cast<size_t>(py) * width + px) * 4];
      p[0] = static_cast<uint8_t>(v >> 16);
      p[1] = static_cast<uint8_t>(v >> 8);
      p[2] = static_cast<uint8_t>(v);
      p[3] = 255;
    }
  }
}

}  // namespace vlmr::drive
