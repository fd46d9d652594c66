// Windows: creation and destruction, geometry, text, visibility, properties,
// and the metrics of this platform's frames.
#include "core.h"
#include "window_internal.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace vlmr {
namespace {

// Handles in creation order. all_windows resolves each handle through find_window, so children_of,
// top_level_windows and the hit tests all see windows in creation order.
std::vector<HWND>& window_order() {
  static std::vector<HWND> order;  // creation order, live windows only
  return order;
}

// Held as handles, not pointers: GetForegroundWindow and GetFocus check them with find_window, and
// DestroyWindow clears them.
HWND g_foreground = nullptr;
HWND g_focus = nullptr;

// Upper-cases the name so that property names compare without regard to case: "MyProp" and
// "myprop" both become "MYPROP".
std::string prop_key(const char* name) {
  std::string k = name ? name : "";
  for (char& c : k) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return k;
}

// Window geometry is held where Win32 holds it. Win32 keeps window
// coordinates in 16 bits: SetWindowPos (and MoveWindow, which calls it) holds
// a width and height to 0..32767 and a position to -32768..32767. A window
// with a sizing border, or an overlapped one (neither pop-up nor child), is
// further held to its maximum tracking size (SM_CXMAXTRACK, SM_CYMAXTRACK),
// which Win32 bases on the virtual screen: here the screen with the window's
// frame around it. A pop-up without a sizing border keeps the size it asked
// for, even beyond the screen.
// Every top-level window here is also a native window with a GL surface,
// which GL drivers cannot make arbitrarily large (a side of 32767 already
// fails inside the GL driver): every top-level window, of any style, is held
// to the largest surface side the drivers take. Child windows keep the 16-bit
// limit only.
constexpr int kMaxCoordinate = 32767;
constexpr int kMinCoordinate = -32768;
constexpr int kMaxSurfaceSide = 16384;

bool has_max_tracking_size(const Window& w) {
  return (w.style & WS_THICKFRAME) || !(w.style & (WS_POPUP | WS_CHILD));
}

// Reads w.style, so the style must be set before this is called. Worked case: a captioned
// top-level window asking for a width of 40000 on a 1920-wide screen goes to 32767, then to 16384,
// then to 1920 plus both side frames. If there is no backend, or the screen size is not positive,
// the tracking limit is skipped.
void clamp_geometry(const Window& w, int& x, int& y, int& width, int& height) {
  x = std::clamp(x, kMinCoordinate, kMaxCoordinate);
  y = std::clamp(y, kMinCoordinate, kMaxCoordinate);
  width = std::clamp(width, 0, kMaxCoordinate);
  height = std::clamp(height, 0, kMaxCoordinate);
  if (w.is_child()) return;
  width = std::min(width, kMaxSurfaceSide);
  height = std::min(height, kMaxSurfaceSide);
  if (!has_max_tracking_size(w)) return;
  int screen_width = 0, screen_height = 0;
  if (Backend* b = backend()) b->screen_size(screen_width, screen_height);
  if (screen_width <= 0 || screen_height <= 0) return;
  width = std::min(width, screen_width + 2 * w.frame_left());
  height = std::min(height, screen_height + w.frame_top() + w.frame_left());
}

}  // namespace

namespace {

// The frame a window of this style has: its sides and bottom, and its top
// (caption included).
int style_frame_side(DWORD style) {
  // WS_CAPTION is WS_BORDER plus WS_DLGFRAME, so the full caption frame needs both bits; either
  // bit alone gives a one-pixel frame.
  if (style & WS_CHILD) return (style & WS_BORDER) ? 1 : 0;
  if ((style & WS_CAPTION) == WS_CAPTION) return VLMR_FRAME_WIDTH;
  if (style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME)) return 1;
  return 0;
}

int style_frame_top(DWORD style) {
  if (style & WS_CHILD) return (style & WS_BORDER) ? 1 : 0;
  if ((style & WS_CAPTION) == WS_CAPTION) return VLMR_CAPTION_HEIGHT;
  return style_frame_side(style);
}

}  // namespace

int Window::frame_left() const { return style_frame_side(style); }
int Window::frame_top() const { return style_frame_top(style); }

// The bottom frame equals the side frame. A 640x480 window with side f and top t has a client area
// of (640-2f) x (480-t-f), held at zero when the frames are larger.
RECT Window::client_rect() const {
  int w = (rect.right - rect.left) - 2 * frame_left();
  int h = (rect.bottom - rect.top) - frame_top() - frame_left();
  return RECT{0, 0, std::max(0, w), std::max(0, h)};
}

// A child's rect is relative to its parent's client area, so the recursion adds each ancestor's
// origin up to screen coordinates. A child whose parent is gone is placed as if it were top-level.
POINT Window::client_origin() const {
  POINT p{rect.left + frame_left(), rect.top + frame_top()};
  if (is_child()) {
    if (Window* par = find_window(parent)) {
      POINT o = par->client_origin();
      p.x += o.x;
      p.y += o.y;
    }
  }
  return p;
}

Window* find_window(HWND h) { return find<Window>(h); }

std::vector<Window*> all_windows() {
  std::vector<Window*> out;
  for (HWND h : window_order())
    if (Window* w = find_window(h)) out.push_back(w);
  return out;
}

std::vector<Window*> top_level_windows() {
  std::vector<Window*> out;
  for (Window* w : all_windows())
    if (!w->is_child()) out.push_back(w);
  return out;
}

std::vector<Window*> children_of(HWND parent) {
  std::vector<Window*> out;
  for (Window* w : all_windows())
    if (w->parent == parent && w->is_child()) out.push_back(w);
  return out;
}

// Among top-level windows not being destroyed, returns the first one with a pixel format;
// otherwise the first such window; otherwise null.
Window* main_window() {
  Window* first = nullptr;
  for (Window* w : top_level_windows()) {
    if (w->destroying) continue;
    if (w->pixel_format) return w;
    if (!first) first = w;
  }
  return first;
}

// Calls the procedure without the queue. The procedure may destroy the window, so callers look the
// handle up again after sending instead of trusting w.
LRESULT send(Window& w, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!w.proc) return 0;
  return w.proc(w.hwnd(), message, wParam, lParam);
}

void set_foreground(HWND w) { g_foreground = w; g_focus = w; }

// A client size that is not positive is taken as minimized: SIZE_MINIMIZED is posted and rect is
// left alone. Otherwise the outer rect is rebuilt from the client size plus the frames (client
// 800x600 with frames of 1 gives an outer 802x602). The surface is cleared so that window_surface
// reallocates it, and WM_SIZE is posted, not sent.
void native_resized(Window& w, int cw, int ch) {
  if (cw <= 0 || ch <= 0) {
    post(w.hwnd(), WM_SIZE, SIZE_MINIMIZED, 0);
    return;
  }
  w.rect.right = w.rect.left + cw + 2 * w.frame_left();
  w.rect.bottom = w.rect.top + ch + w.frame_top() + w.frame_left();
  w.surface.clear();
  w.invalid = true;
  post(w.hwnd(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(cw), static_cast<WORD>(ch)));
}

// Shifts every edge by the same delta so the size is kept; no WM_MOVE is sent.
void native_moved(Window& w, int x, int y) {
  int dx = x - w.rect.left, dy = y - w.rect.top;
  w.rect.left += dx;
  w.rect.right += dx;
  w.rect.top += dy;
  w.rect.bottom += dy;
}

// Sized to client width times height (100x50 gives 5000 pixels). Any change in size replaces the
// contents with zeros; the same size keeps what was painted.
std::vector<uint32_t>& window_surface(Window& w) {
  RECT c = w.client_rect();
  size_t n = static_cast<size_t>(c.right) * static_cast<size_t>(c.bottom);
  if (w.surface.size() != n) w.surface.assign(n, 0);
  return w.surface;
}

}  // namespace vlmr

using namespace vlmr;

// Order: the class (falling back to another instance's class), the parent if one is given, a
// parent for any child, then the backend. Any failure returns null before anything is created.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param) {
  ensure_system_classes();
  const WindowClass* cls = find_class(className, instance, true);
  if (!cls) return nullptr;
  Window* par = nullptr;
  if (parent) {
    par = find_window(parent);
    if (!par) return nullptr;
  }
  if ((style & WS_CHILD) && !par) return nullptr;
  Backend* b = backend();
  if (!b) return nullptr;

  auto owned = std::make_unique<Window>();
  Window* w = owned.get();
  w->cls = cls;
  w->proc = cls->proc;
  w->style = style;
  w->ex_style = exStyle;
  // Only child windows keep a parent; a parent passed with a non-child style still reaches
  // CREATESTRUCTA but is not stored.
  w->parent = (style & WS_CHILD) ? parent : nullptr;
  // For children the menu argument carries the control id, which GetDlgCtrlID returns.
  w->id = (style & WS_CHILD) ? static_cast<int>(reinterpret_cast<uintptr_t>(menu)) : 0;
  w->text = windowName ? windowName : "";
  if (x == CW_USEDEFAULT) {
    // Pop-up and overlapped windows alike start at the screen's top-left.
    x = 0;
    // Overwrites y as well, whatever the caller passed.
    y = 0;
  }
  if (width == CW_USEDEFAULT) {
    width = 640;
    // Height is replaced too, so a default width always comes with 480.
    height = 480;
  }
  clamp_geometry(*w, x, y, width, height);
  w->rect = RECT{x, y, x + width, y + height};
  // The handle is made live and ordered before the backend and the messages see the window, so
  // find_window works inside WM_NCCREATE and WM_CREATE handlers.
  HWND h = to_handle<HWND>(add_object(std::move(owned)));
  window_order().push_back(h);

  b->window_created(*w);

  // Carries the clamped position and size, not the caller's values.
  CREATESTRUCTA cs{param, instance, menu, parent, height, width, y, x,
                   static_cast<LONG>(style), windowName, className, exStyle};
  // The result of WM_NCCREATE is ignored; only destruction of the window during the message stops
  // creation.
  send(*w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs));
  if (!find_window(h)) return nullptr;
  if (send(*w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(h);
    return nullptr;
  }
  if (!find_window(h)) return nullptr;  // destroyed during WM_CREATE
  RECT c = w->client_rect();
  // The first WM_SIZE and WM_MOVE are sent synchronously. WM_MOVE gives the client origin, which
  // for a child is relative to the parent's client area.
  send(*w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(c.right), static_cast<WORD>(c.bottom)));
  if (!find_window(h)) return nullptr;
  send(*w, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(w->rect.left + w->frame_left()),
                                  static_cast<WORD>(w->rect.top + w->frame_top())));
  if (!find_window(h)) return nullptr;
  if (style & WS_VISIBLE) {
    w->visible = true;
    w->invalid = true;
    b->window_shown(*w);
    if (!w->is_child()) set_foreground(h);
  }
  return h;
}

BOOL IsWindow(HWND window) { return find_window(window) ? TRUE : FALSE; }

BOOL DestroyWindow(HWND window) {
  Window* w = find_window(window);
  // The destroying flag makes any nested DestroyWindow on the same window return FALSE while this
  // call runs.
  if (!w || w->destroying) return FALSE;
  w->destroying = true;
  if (w->pixel_format && present_hooks().window_closing) present_hooks().window_closing(w->hwnd());
  forget_capture(window);
  if (w->visible) {
    // A visible window is hidden first, as SetWindowPos would hide it.
    WINDOWPOS pos{window, nullptr, 0, 0, 0, 0,
                  SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE};
    send(*w, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    if (!(w = find_window(window))) return TRUE;
    w->visible = false;
    w->style &= ~WS_VISIBLE;
    if (Backend* b = backend()) b->window_shown(*w);
    send(*w, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    if (!(w = find_window(window))) return TRUE;
  }
  send(*w, WM_DESTROY, 0, 0);
  // Children go after the parent's WM_DESTROY and before its WM_NCDESTROY, in creation order, from
  // a list taken once.
  for (Window* child : children_of(window)) DestroyWindow(child->hwnd());
  if ((w = find_window(window))) send(*w, WM_NCDESTROY, 0, 0);
  if (!(w = find_window(window))) return TRUE;
  // Teardown ends with remove_object, so the handle stays valid for the backend and the queue
  // cleanup. The region is deleted here because SetWindowRgn gives it to the window.
  if (Backend* b = backend()) b->window_destroyed(*w);
  if (w->region) DeleteObject(w->region);
  if (w->dc) remove_object(w->dc);
  forget_window_messages(window);
  forget_window_timers(window);
  if (g_foreground == window) g_foreground = nullptr;
  if (g_focus == window) g_focus = nullptr;
  auto& order = window_order();
  order.erase(std::remove(order.begin(), order.end(), window), order.end());
  remove_object(window);
  return TRUE;
}

BOOL ShowWindow(HWND window, int command) {
  Window* w = find_window(window);
  if (!w) return FALSE;
  BOOL was = w->visible ? TRUE : FALSE;
  // Every command other than SW_HIDE shows the window; the minimize commands also just show it.
  bool show = command != SW_HIDE;
  if (command == SW_MINIMIZE || command == SW_SHOWMINIMIZED) show = true;
  if (show != w->visible) {
    w->visible = show;
    if (show) {
      w->style |= WS_VISIBLE;
      w->invalid = true;
    } else {
      w->style &= ~WS_VISIBLE;
    }
    if (Backend* b = backend()) b->window_shown(*w);
  }
  // The backend hears only of a change, but each show of a top-level window makes it foreground
  // and focus again. The previous visibility is returned.
  if (show && !w->is_child()) set_foreground(window);
  return was;
}

BOOL UpdateWindow(HWND window) {
  Window* w = find_window(window);
  if (!w) return FALSE;
  // Sends WM_PAINT directly, and only when the window is both invalid and visible; invalid is left
  // as it is here.
  if (w->invalid && w->visible) send(*w, WM_PAINT, 0, 0);
  return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
  Window* w = find_window(window);
  if (!w || !rect) return FALSE;
  *rect = w->client_rect();
  return TRUE;
}

BOOL GetWindowRect(HWND window, RECT* rect) {
  Window* w = find_window(window);
  if (!w || !rect) return FALSE;
  RECT r = w->rect;
  // A stored child rect is relative to the parent's client area; adding that origin gives screen
  // coordinates. A child whose parent is gone returns its stored rect.
  if (w->is_child()) {
    if (Window* par = find_window(w->parent)) {
      POINT o = par->client_origin();
      r.left += o.x;
      r.right += o.x;
      r.top += o.y;
      r.bottom += o.y;
    }
  }
  *rect = r;
  return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  Window* w = find_window(window);
  if (!w) return FALSE;
  RECT old = w->rect;
  clamp_geometry(*w, x, y, width, height);
  w->rect = RECT{x, y, x + width, y + height};
  bool resized = (old.right - old.left) != (w->rect.right - w->rect.left) ||
                 (old.bottom - old.top) != (w->rect.bottom - w->rect.top);
  // Both flags compare against the clamped values. Moving a 640x480 window from (0,0) to (10,0)
  // sets only moved, so only WM_MOVE is sent, with x = 10 + frame_left().
  bool moved = old.left != x || old.top != y;
  if (resized) w->surface.clear();
  // The backend is told on every call, even when nothing changed.
  if (Backend* b = backend()) b->window_moved(*w);
  if (resized) {
    RECT c = w->client_rect();
    send(*w, WM_SIZE, SIZE_RESTORED,
         MAKELPARAM(static_cast<WORD>(c.right), static_cast<WORD>(c.bottom)));
  }
  if (!(w = find_window(window))) return TRUE;
  if (moved)
    send(*w, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(x + w->frame_left()),
                                    static_cast<WORD>(y + w->frame_top())));
  // Repaint only marks the window invalid; nothing is painted here.
  if ((w = find_window(window)) && repaint) w->invalid = true;
  return TRUE;
}

BOOL SetWindowTextA(HWND window, LPCSTR text) {
  Window* w = find_window(window);
  if (!w) return FALSE;
  w->text = text ? text : "";
  if (Backend* b = backend()) b->window_titled(*w);
  return TRUE;
}

int GetWindowTextA(HWND window, LPSTR buffer, int maxCount) {
  Window* w = find_window(window);
  if (!w || !buffer || maxCount <= 0) return 0;
  // Copies at most maxCount-1 bytes and always adds the terminator: "Hello" with maxCount 4 gives
  // "Hel" and returns 3.
  int n = std::min<int>(static_cast<int>(w->text.size()), maxCount - 1);
  std::memcpy(buffer, w->text.data(), static_cast<size_t>(n));
  buffer[n] = '\0';
  return n;
}

HWND GetParent(HWND window) {
  Window* w = find_window(window);
  // Only child windows store a parent, so top-level windows give null.
  return w ? w->parent : nullptr;
}

int GetDlgCtrlID(HWND window) {
  Window* w = find_window(window);
  return (w && w->is_child()) ? w->id : 0;
}

BOOL ClientToScreen(HWND window, POINT* point) {
  Window* w = find_window(window);
  if (!w || !point) return FALSE;
  POINT o = w->client_origin();
  point->x += o.x;
  point->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
  Window* w = find_window(window);
  if (!w || !point) return FALSE;
  POINT o = w->client_origin();
  point->x -= o.x;
  point->y -= o.y;
  return TRUE;
}

int GetSystemMetrics(int index) {
  int width = 0, height = 0;
  if (Backend* b = backend()) b->screen_size(width, height);
  // Only the screen size is answered, and it is 0 without a backend; any other index returns 0.
  if (index == SM_CXSCREEN) return width;
  if (index == SM_CYSCREEN) return height;
  return 0;
}

// Our windows' frames depend on the style alone; extended styles such as
// WS_EX_CLIENTEDGE draw no edge here, so they add nothing either.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL, DWORD) {
  // The inverse of client_rect: a client rect of {0,0,640,480} becomes
  // {-side,-top,640+side,480+side}, whose client_rect is 640x480 again. The menu flag is ignored.
  if (!rect) return FALSE;
  const int side = style_frame_side(style);
  rect->left -= side;
  rect->right += side;
  rect->top -= style_frame_top(style);
  rect->bottom += side;
  return TRUE;
}

BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) {
  return AdjustWindowRectEx(rect, style, menu, 0);
}

BOOL SetForegroundWindow(HWND window) {
  Window* w = find_window(window);
  if (!w) return FALSE;
  // Climbs to the top-level ancestor, stopping at a child whose parent is gone; that window also
  // takes the focus.
  while (w->is_child()) {
    Window* parent = find_window(w->parent);
    if (!parent) break;
    w = parent;
  }
  set_foreground(w->hwnd());
  return TRUE;
}

HWND GetForegroundWindow() { return find_window(g_foreground) ? g_foreground : nullptr; }

HWND SetFocus(HWND window) {
  HWND old = GetFocus();
  // A null handle clears the focus; an unknown handle leaves it unchanged and returns null.
  // Otherwise the previous focus is returned, or null if it has died.
  if (window && !find_window(window)) return nullptr;
  g_focus = window;
  return old;
}

HWND GetFocus() { return find_window(g_focus) ? g_focus : nullptr; }

BOOL SetPropA(HWND window, LPCSTR name, HANDLE data) {
  Window* w = find_window(window);
  if (!w || !name) return FALSE;
  // An existing property of the same name, in any case, is overwritten.
  w->props[prop_key(name)] = data;
  return TRUE;
}

HANDLE GetPropA(HWND window, LPCSTR name) {
  Window* w = find_window(window);
  if (!w || !name) return nullptr;
  auto it = w->props.find(prop_key(name));
  return it == w->props.end() ? nullptr : it->second;
}

HANDLE RemovePropA(HWND window, LPCSTR name) {
  Window* w = find_window(window);
  if (!w || !name) return nullptr;
  auto it = w->props.find(prop_key(name));
  if (it == w->props.end()) return nullptr;
  HANDLE data = it->second;
  w->props.erase(it);
  return data;
}

int SetWindowRgn(HWND window, HRGN region, BOOL redraw) {
  Window* w = find_window(window);
  if (!w) return 0;
  // A non-null region must be a live object. The old region is deleted unless it is the same one,
  // and null removes the shape.
  if (region && !find_object(region)) return 0;
  if (w->region && w->region != region) DeleteObject(w->region);
  w->region = region;  // the window owns it from now on
  if (Backend* b = backend()) b->window_shaped(*w);
  if (redraw) w->invalid = true;
  return 1;
}

int GetWindowRgn(HWND window, HRGN region) {
  Window* w = find_window(window);
  if (!w || !w->region) return RGN_ERROR;
  // Copies into the caller's region; a window without a region gives RGN_ERROR.
  return CombineRgn(region, w->region, nullptr, RGN_COPY);
}

HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags) {
  Window* p = find_window(parent);
  if (!p) return nullptr;
  const RECT client = p->client_rect();
  // The point is in the parent's client coordinates, which is also where child rects are held, so
  // they are compared directly. A point outside the client area gives null; a point on no child
  // gives the parent.
  if (point.x < client.left || point.x >= client.right || point.y < client.top ||
      point.y >= client.bottom)
    return nullptr;
  // Children only (not their children), topmost first, by their outer
  // rectangles. As on Win32, a child goes beneath the siblings made before it.
  for (const Window* c : children_of(parent)) {
    if ((flags & CWP_SKIPINVISIBLE) && !c->visible) continue;
    if ((flags & CWP_SKIPDISABLED) && (c->style & WS_DISABLED)) continue;
    if ((flags & CWP_SKIPTRANSPARENT) && (c->ex_style & WS_EX_TRANSPARENT)) continue;
    if (point.x >= c->rect.left && point.x < c->rect.right && point.y >= c->rect.top &&
        point.y < c->rect.bottom)
      return c->hwnd();
  }
  return parent;
}

HWND WindowFromPoint(POINT point) {
  // Topmost: the last created top-level window containing the point, then its
  // deepest child whose shape contains it (among siblings, the first made is on top).
  auto tops = top_level_windows();
  // Top-level rects are already in screen coordinates. Invisible windows are skipped, and null is
  // returned when no window contains the point.
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    Window* w = *it;
    if (!w->visible) continue;
    if (point.x < w->rect.left || point.x >= w->rect.right || point.y < w->rect.top ||
        point.y >= w->rect.bottom)
      continue;
    Window* hit = w;
    // Descends one level per pass until no visible child contains the point. Children are tested
    // with their screen rect from GetWindowRect.
    for (bool descended = true; descended;) {
      descended = false;
      for (Window* c : children_of(hit->hwnd())) {  // topmost (first made) first
        if (!c->visible) continue;
        RECT r;
        GetWindowRect(c->hwnd(), &r);
        if (point.x < r.left || point.x >= r.right || point.y < r.top || point.y >= r.bottom)
          continue;
        // The region is tested relative to the child's outer top-left, so a point outside the
        // shape falls through to the next sibling.
        if (c->region && !PtInRegion(c->region, point.x - r.left, point.y - r.top)) continue;
        hit = c;
        descended = true;
        break;
      }
    }
    return hit->hwnd();
  }
  return nullptr;
}
