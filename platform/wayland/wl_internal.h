// Shared state and helpers of the Wayland backend. Only the files of
// platform/wayland include this header; the protocol and EGL headers stay
// here, away from the library.
#pragma once

#include "core.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <wayland-client.h>
#include <wayland-egl.h>
#include <xkbcommon/xkbcommon.h>

#include "pointer-constraints-unstable-v1-client-protocol.h"
#include "relative-pointer-unstable-v1-client-protocol.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vlmr::x11 {
// Windows-1252 text as UTF-8: the X11 backend's conversion (it needs no X),
// built beside this backend.
std::string cp1252_to_utf8(std::string_view text);
}  // namespace vlmr::x11

namespace vlmr::wl {

// A picture in shared memory: 0xAARRGGBB pixels, top row first.
// It lives until the compositor releases it: a window that paints again
// meanwhile gets a new one.
struct ShmPicture {
  wl_buffer* buffer = nullptr;
  void* memory = nullptr;
  size_t bytes = 0;
  int width = 0, height = 0;
  bool attached = false;  // the compositor may still read it
  bool dropped = false;   // replaced: goes once released
  uint32_t* pixels() const { return static_cast<uint32_t*>(memory); }
};

// The Wayland side of a core window (Window::native). A top-level window is
// an xdg_toplevel; a child window is a subsurface of its parent's surface.
struct Native {
  struct Conn* conn = nullptr;
  wl_surface* surface = nullptr;
  // Top-level windows, while shown.
  xdg_surface* xdg = nullptr;
  xdg_toplevel* toplevel = nullptr;
  zxdg_toplevel_decoration_v1* decoration = nullptr;
  bool configured = false;     // the first configure has been acknowledged
  int pending_width = 0, pending_height = 0;  // the latest toplevel configure
  // Child windows.
  wl_subsurface* subsurface = nullptr;
  ShmPicture* picture = nullptr;  // what GDI painted, with the region as alpha
  // OpenGL.
  wl_egl_window* egl_window = nullptr;
  EGLSurface egl_surface = EGL_NO_SURFACE;
  EGLConfig config = nullptr;
  wl_callback* frame = nullptr;  // the frame callback of the last present
  // The pointer lock of SetCursorPos (free-mode camera).
  zwp_locked_pointer_v1* lock = nullptr;
  bool locked = false;  // the compositor has put the lock in force
};

struct Seat {
  struct Conn* conn = nullptr;
  wl_seat* seat = nullptr;
  uint32_t name = 0;
  wl_keyboard* keyboard = nullptr;
  wl_pointer* pointer = nullptr;
  zwp_relative_pointer_v1* relative = nullptr;
  double wheel = 0;         // vertical scroll not yet a whole notch
  int wheel_discrete = 0;   // notches of this pointer frame
};

struct Output {
  wl_output* output = nullptr;
  uint32_t name = 0;
  int width = 0, height = 0;
  int refresh_mhz = 0;
};

struct Conn {
  wl_display* display = nullptr;
  wl_registry* registry = nullptr;
  wl_compositor* compositor = nullptr;
  wl_subcompositor* subcompositor = nullptr;
  wl_shm* shm = nullptr;
  xdg_wm_base* wm_base = nullptr;
  zxdg_decoration_manager_v1* decorations = nullptr;
  zwp_pointer_constraints_v1* constraints = nullptr;
  zwp_relative_pointer_manager_v1* relative_manager = nullptr;
  std::vector<std::unique_ptr<Seat>> seats;
  std::vector<std::unique_ptr<Output>> outputs;

  EGLDisplay egl = EGL_NO_DISPLAY;
  std::vector<EGLConfig> formats;  // pixel format n is formats[n - 1]

  std::unordered_map<wl_surface*, HWND> windows;  // every surface made for a core window

  // Keyboard.
  xkb_context* xkb = nullptr;
  xkb_keymap* keymap = nullptr;
  xkb_state* keys = nullptr;  // the keyboard's modifiers and layout
  wl_surface* keyboard_focus = nullptr;
  std::array<uint8_t, 256> held{};  // by evdev code: the virtual key it went down as
  int repeat_rate = 25, repeat_delay = 600;  // per second; milliseconds
  int repeat_fd = -1;
  uint32_t repeat_code = 0;  // evdev code of the key repeating (0: none)

  // Pointer.
  wl_surface* pointer_focus = nullptr;
  wl_pointer* pointer_of_focus = nullptr;
  uint32_t pointer_serial = 0;
  POINT pointer{0, 0};       // screen coordinates, as the core counts them
  bool button_held[3] = {false, false, false};
  // SetCursorPos: while the pointer is locked, relative motion moves this
  // position; it unlocks when the program stops placing the cursor.
  std::chrono::steady_clock::time_point last_warp{};
};

// ------------------------------------------------------------ connection
// Connects to WAYLAND_DISPLAY and binds the globals; false (with why) when
// there is no compositor or it lacks what windows need.
bool connect_display(Conn& c, std::string& error);
// Sends what is queued and reads what waits, without blocking; a lost
// connection ends the process with exit code 1 and a message.
void dispatch_pending(Conn& c);
// Waits up to timeout_ms (negative: no limit) for events or the repeat timer.
void wait_events(Conn& c, int timeout_ms);
[[noreturn]] void connection_lost(Conn& c);
Window* window_of(Conn& c, wl_surface* surface);
Native* native_of(Window& w);
Window* top_level_of(Window& w);

// ----------------------------------------------------------------- EGL
bool open_egl(Conn& c, std::string& error);
int choose_format(Conn& c, const PIXELFORMATDESCRIPTOR& pfd);
EGLContext create_gl_context(Conn& c, EGLConfig config);
bool make_surface(Conn& c, Window& w, EGLConfig config);
// Presents the window's frame: at most one frame callback ahead, waited for
// with a cap, so a hidden window never blocks the program.
void present(Conn& c, Window& w);

// ------------------------------------------------------------- windows
void create_native(Conn& c, Window& w);
void destroy_native(Conn& c, Window& w);
void move_native(Conn& c, Window& w);
void show_native(Conn& c, Window& w);
void title_native(Conn& c, Window& w);
void shape_native(Conn& c, Window& w);
void paint_native(Conn& c, Window& w);

// --------------------------------------------------------------- input
void add_seat(Conn& c, wl_seat* seat, uint32_t name);
void remove_seat(Conn& c, uint32_t name);
// The key repeat timer fired: the held key goes down again.
void repeat_key(Conn& c);
// SetCursorPos: locks the pointer to the focused window and places it.
void warp_pointer(Conn& c, int x, int y);
// Unlocks the pointer once the program stopped placing it.
void release_stale_lock(Conn& c);
// Forgets a surface that goes (focus, locks).
void forget_surface(Conn& c, wl_surface* surface);

}  // namespace vlmr::wl
