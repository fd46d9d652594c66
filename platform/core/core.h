// Internal interface of the platform core: the handle table, the window
// records, the message queue entry points used by the backends, the backend
// interface itself, and the present hooks a layer above installs. Never
// included by the library or by programs. The core's services live in rooms
// named after the Win32 system library that holds them: user32/, comctl32/,
// gdi32/, opengl32/, kernel32/ (each room's main header says what it holds).
#pragma once

#include "pixel_buffer.h"
#include "vlmr_platform.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vlmr {

// ------------------------------------------------------------- handle table
enum class Kind : uint8_t { Window, Dc, Context, Bitmap, Palette, Region, Font, Brush, Cursor, Icon, Global };

struct Object {
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
  Kind kind;
  uintptr_t handle = 0;
  bool stock = false;  // stock objects are never deleted nor counted
};

// Handles are numbers from a counter that never reuses a value, so a stale
// handle can always be told apart from a live one.
uintptr_t add_object(std::unique_ptr<Object> object);
Object* find_object(const void* handle);
template <class T>
T* find(const void* handle) {
  Object* o = find_object(handle);
  return (o && o->kind == T::kKind) ? static_cast<T*>(o) : nullptr;
}
void remove_object(const void* handle);
int live_gdi_objects();

template <class H>
H to_handle(uintptr_t v) {
  return reinterpret_cast<H>(v);
}

// ----------------------------------------------------------------- windows
struct WindowClass {
  std::string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  bool system = false;  // provided by the platform (e.g. the status window)
};

struct Window : Object {
  static constexpr Kind kKind = Kind::Window;
  Window() : Object(Kind::Window) {}
  HWND hwnd() const { return to_handle<HWND>(handle); }

  const WindowClass* cls = nullptr;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD ex_style = 0;
  HWND parent = nullptr;
  int id = 0;                 // control identifier of a child window
  RECT rect{};                // outer rectangle: screen coordinates for a top-level
                              // window, parent client coordinates for a child
  std::string text;
  bool visible = false;
  bool destroying = false;    // DestroyWindow is running: WM_DESTROY sent
  bool invalid = false;       // needs WM_PAINT
  std::map<std::string, HANDLE> props;
  HRGN region = nullptr;      // window shape (owned by the window), client coords
  HDC dc = nullptr;           // the window's own device context (GetDC)
  int pixel_format = 0;
  std::vector<int> parts;     // status window parts (right edges)
  std::vector<std::string> part_texts;
  std::vector<uint32_t> surface;  // what GDI painted into the client area, 0x00RRGGBB
  void* native = nullptr;     // backend data

  int frame_left() const;     // frame thickness of this window's style
  int frame_top() const;
  RECT client_rect() const;   // (0, 0, client width, client height)
  POINT client_origin() const;  // client (0,0) in screen coordinates
  bool is_child() const { return (style & WS_CHILD) != 0; }
};

Window* find_window(HWND h);
std::vector<Window*> top_level_windows();
std::vector<Window*> children_of(HWND parent);
// The first live top-level window that has an OpenGL pixel format, else the
// first live top-level window: where scripted input goes.
Window* main_window();

// ------------------------------------------------------- queue, for backends
void post(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Routes a mouse message given in the client coordinates of a top-level window:
// to the capture window if any, else to the deepest visible child under the
// point whose shape contains it. The pointer position itself is the backend's
// (a real pointer, or the headless virtual pointer the driver moves).
void deliver_mouse(Window& top, UINT message, int x, int y, WPARAM keyFlags);
// Key state for MK_ flags and GetKeyState-like questions.
void set_key_state(int vk, bool down);
WPARAM mouse_key_flags();
// Sent when the window manager asks the window to close (WM_CLOSE posted).
void request_close(Window& w);
// Called by the backend when the native window's client size changed.
void native_resized(Window& w, int clientWidth, int clientHeight);
void native_moved(Window& w, int screenX, int screenY);
void set_foreground(HWND w);
HWND capture_window();

// ----------------------------------------------------------------- GDI bits
struct Dc : Object {
  static constexpr Kind kKind = Kind::Dc;
  Dc() : Object(Kind::Dc) {}
  HWND window = nullptr;        // window DC (GetDC/BeginPaint) or 0 for memory DC/screen
  bool memory = false;
  bool screen = false;
  HBITMAP bitmap = nullptr;     // selected bitmap (memory DC)
  HBITMAP default_bitmap = nullptr;  // the 1x1 bitmap a memory DC starts with
  HPALETTE palette = nullptr;
  HFONT font = nullptr;
  HBRUSH brush = nullptr;
  HRGN clip = nullptr;
};

struct Bitmap : Object {
  static constexpr Kind kKind = Kind::Bitmap;
  Bitmap() : Object(Kind::Bitmap) {}
  int width = 0;
  int height = 0;              // always positive
  bool top_down = false;       // rows in memory top row first
  int bits_per_pixel = 32;
  int stride = 0;              // bytes per row, multiple of 4
  PixelBuffer bits;            // rows in memory order
  std::vector<RGBQUAD> colors; // colour table (<= 8 bpp)
  uint32_t masks[3] = {0, 0, 0};  // 16/32-bit channel masks (r, g, b)
  HDC selected_in = nullptr;
  // The pixel at (x, y), y counted from the top of the picture, as 0x00RRGGBB.
  uint32_t pixel(int x, int y) const;
  void set_pixel(int x, int y, uint32_t rgb);
};

struct Palette : Object {
  static constexpr Kind kKind = Kind::Palette;
  Palette() : Object(Kind::Palette) {}
  std::vector<PALETTEENTRY> entries;
};

struct Font : Object {
  static constexpr Kind kKind = Kind::Font;
  Font() : Object(Kind::Font) {}
  int height = 0, width = 0, escapement = 0, orientation = 0, weight = 0;
  bool italic = false, underline = false, strike_out = false;
  std::string face;  // empty: the platform's default face
};

struct Brush : Object {
  static constexpr Kind kKind = Kind::Brush;
  Brush() : Object(Kind::Brush) {}
  COLORREF color = 0;
  bool hollow = false;
};

struct Cursor : Object {
  static constexpr Kind kKind = Kind::Cursor;
  Cursor() : Object(Kind::Cursor) {}
  int shape = 0;          // the IDC_ / IDI_ resource id, or 0 for a file
  std::string file;
};

struct Context : Object {
  static constexpr Kind kKind = Kind::Context;
  Context() : Object(Kind::Context) {}
  HWND window = nullptr;
  void* native = nullptr;
};

// ----------------------------------------------------------------- backend
class Backend {
 public:
  virtual ~Backend() = default;
  virtual const char* name() const = 0;
  // False when the backend cannot start (no display); the message says why.
  virtual bool open(std::string& error) = 0;
  virtual void screen_size(int& width, int& height) = 0;

  // Native windows. The core owns the Window record; the backend keeps its own
  // data in Window::native.
  virtual void window_created(Window& w) = 0;
  virtual void window_destroyed(Window& w) = 0;
  virtual void window_moved(Window& w) = 0;      // rect changed
  virtual void window_shown(Window& w) = 0;      // visible changed
  virtual void window_titled(Window& w) = 0;     // text changed
  virtual void window_shaped(Window& w) = 0;     // region changed
  virtual void window_painted(Window& w) = 0;    // surface changed (GDI drawing)

  // Feeds waiting native events into the core's queue; never blocks.
  virtual void pump() = 0;
  // Blocks until a native event may be waiting or timeout_ms passed.
  virtual void wait(int timeout_ms) = 0;

  // OpenGL.
  virtual int choose_pixel_format(const PIXELFORMATDESCRIPTOR& pfd) = 0;  // >= 1, 0 = none
  virtual bool set_pixel_format(Window& w, int format) = 0;
  virtual void* create_context(Window& w) = 0;
  virtual bool make_current(Window* w, void* context) = 0;  // null window: release
  virtual void delete_context(void* context) = 0;
  virtual bool swap_buffers(Window& w) = 0;

  // Pointer and dialogs.
  virtual POINT cursor_pos() = 0;
  virtual void set_cursor_pos(int x, int y) = 0;
  virtual void capture_changed(Window* w) = 0;   // null: released
  virtual void cursor_changed(Window& w, HCURSOR cursor) = 0;
  // Shows a modal box with the buttons message_box_buttons(type) names and
  // returns the one pressed (its answer when the box cannot be shown:
  // message_box_default(type)).
  virtual int message_box(HWND owner, const char* text, const char* caption, UINT type) = 0;

  // Display modes: true when the screen now has this size. A backend that
  // leaves the screen as it is takes only the size it has.
  virtual bool set_screen_mode(int width, int height) {
    int w = 0, h = 0;
    screen_size(w, h);
    return w == width && h == height;
  }
};

// The backend chosen by VELMORA_PLATFORM (by default Wayland in a Wayland
// session, else X11), opened on first use. Returns null (after writing why on
// stderr) when it cannot be opened.
Backend* backend();
std::unique_ptr<Backend> make_headless_backend();
std::unique_ptr<Backend> make_x11_backend();
std::unique_ptr<Backend> make_wayland_backend();  // null where it is not built

// ------------------------------------------------- hooks for a layer above
// A layer above the core (the driver of VELMORA_SCRIPT and its kin) installs
// itself here, from a static constructor, to see every frame and every GL
// window's end; the core calls whatever is installed and knows nothing more
// of it. Each hook may be left null.
struct PresentHooks {
  // SwapBuffers is about to present frame `frame` of window: the back buffer
  // still holds it, and the window's context is current.
  void (*before_present)(HWND window, long frame) = nullptr;
  // The frame has been presented (presented: the backend's present succeeded);
  // window still exists.
  void (*after_present)(HWND window, long frame, bool presented) = nullptr;
  // DestroyWindow of a window with a pixel format, while its context may
  // still be current.
  void (*window_closing)(HWND window) = nullptr;
};
void install_present_hooks(const PresentHooks& hooks);
const PresentHooks& present_hooks();

// The clock the program sees (GetTickCount, message times, timers) may be
// another than the machine's: a layer above installs it here. Null members
// leave the machine's clock.
struct ClockHook {
  // The program's time in milliseconds, given the machine's.
  uint64_t (*now_ms)(uint64_t machine_ms) = nullptr;
  // The queue is waiting with nothing but timers to wake it, the next due at
  // `due_ms` of the program's time. True when the clock has moved on to it
  // (the wait is then over), false to wait on the machine's clock.
  bool (*skip_to)(uint64_t due_ms) = nullptr;
};
void install_clock_hook(const ClockHook& hook);
const ClockHook& clock_hook();

// A person's input as a backend receives it, for a layer above that watches
// it (the recorder of VELMORA_RECORD). Points are in the client coordinates
// of the top-level window the input is for.
struct InputHook {
  // A key goes down or up (before the backend acts on it): true keeps it
  // from the program altogether (it is then not reported below either).
  bool (*takes_key)(HWND top, int vk, bool down) = nullptr;
  // Input queued for the program: WM_KEYDOWN or WM_KEYUP (a = the virtual
  // key), WM_[LRM]BUTTONDOWN/UP and WM_MOUSEMOVE (a, b = the point), WM_SIZE
  // (a, b = the new outer size), WM_CLOSE (the window manager's close).
  void (*input)(HWND top, UINT message, int a, int b) = nullptr;
};
void install_input_hook(const InputHook& hook);
const InputHook& input_hook();

}  // namespace vlmr
