// Native windows: a top-level window is an xdg_toplevel while shown (the
// compositor places it; its client area keeps the size the program asked
// for); a child window is a subsurface of its parent, at its place in the
// parent's client area, showing what GDI painted in a shared-memory picture
// whose alpha is the window region, which is also its input region.
#include "wl_internal.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>

namespace vlmr::wl {
namespace {

// A sizing frame is what lets the compositor resize a top-level window: set_size_limits lifts the
// size limits only for such windows and pins all others to their client size.
bool resizable(const Window& w) { return (w.style & WS_THICKFRAME) != 0; }

// ---------------------------------------------------------------- pictures
void picture_free(ShmPicture* p) {
  // Destroys the buffer, unmaps the memory and deletes the picture. It is reached when a dropped
  // picture is released, when a picture is dropped while not attached, or when its window's
  // surface is destroyed.
  if (p->buffer) wl_buffer_destroy(p->buffer);
  if (p->memory) munmap(p->memory, p->bytes);
  delete p;
}

// The compositor has finished reading the buffer. A picture the window still holds may now be
// painted into again, and one that picture_drop replaced while attached is freed here.
void picture_released(void* data, wl_buffer*) {
  auto* p = static_cast<ShmPicture*>(data);
  p->attached = false;
  if (p->dropped) picture_free(p);
}
const wl_buffer_listener kPictureListener = {picture_released};

ShmPicture* picture_new(Conn& c, int width, int height) {
  // Each ARGB8888 pixel takes four bytes and rows are packed, so a 100×50 picture has a stride of
  // 400 and 20000 bytes. Any failure before the buffer exists returns null, and paint_native then
  // skips the frame.
  const size_t stride = static_cast<size_t>(width) * 4;
  const size_t bytes = stride * static_cast<size_t>(height);
  const int fd = memfd_create("velmora-window", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  if (ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
    close(fd);
    return nullptr;
  }
  void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (memory == MAP_FAILED) {
    close(fd);
    return nullptr;
  }
  // The pool is only needed to cut the buffer out of the memory, so it is destroyed right away.
  // The descriptor is closed afterwards because the mapping outlives it.
  wl_shm_pool* pool = wl_shm_create_pool(c.shm, fd, static_cast<int32_t>(bytes));
  auto* p = new ShmPicture;
  p->buffer = wl_shm_pool_create_buffer(pool, 0, width, height, static_cast<int32_t>(stride),
                                        WL_SHM_FORMAT_ARGB8888);
  wl_shm_pool_destroy(pool);
  close(fd);
  p->memory = memory;
  p->bytes = bytes;
  p->width = width;
  p->height = height;
  // The picture itself is the listener's data, so picture_released can clear or free exactly this
  // picture.
  wl_buffer_add_listener(p->buffer, &kPictureListener, p);
  return p;
}

// Takes the window's picture away and always nulls the caller's pointer. A picture the compositor
// may still read is only marked, and picture_released frees it later.
void picture_drop(ShmPicture*& p) {
  if (p == nullptr) return;
  if (p->attached) p->dropped = true;
  else picture_free(p);
  p = nullptr;
}

// The window region's rectangles (client coordinates); false without a region.
bool region_rects(const Window& w, std::vector<RECT>& out) {
  if (w.region == nullptr) return false;
  // Asked with no buffer, GetRegionData gives the byte count it needs. A region whose data is
  // empty or unreadable still returns true with no rectangles, so the whole window is cut away and
  // takes no input.
  const DWORD size = GetRegionData(w.region, 0, nullptr);
  out.clear();
  if (size == 0) return true;
  std::vector<unsigned char> buffer(size);
  auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
  if (GetRegionData(w.region, size, data) == 0) return true;
  // The rectangles follow the header in Buffer; there are rdh.nCount of them.
  const auto* rects = reinterpret_cast<const RECT*>(data->Buffer);
  out.assign(rects, rects + data->rdh.nCount);
  return true;
}

uint32_t background_of(const Window& w) {
  // COLORREF keeps red in the low byte, so the channels are reordered into 0xRRGGBB: red 0x12,
  // green 0x34 and blue 0x56 give 0x123456. With no class, no brush or a hollow brush, the result
  // is white.
  if (w.cls) {
    if (Brush* b = find<Brush>(w.cls->background); b && !b->hollow) {
      const COLORREF cr = b->color;
      return (uint32_t(GetRValue(cr)) << 16) | (uint32_t(GetGValue(cr)) << 8) | GetBValue(cr);
    }
  }
  return 0xFFFFFF;
}

// ------------------------------------------------------------ top-levels
// The size is kept until the xdg_surface configure that completes it.
void toplevel_configure(void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array*) {
  auto* n = static_cast<Native*>(data);
  n->pending_width = width;
  n->pending_height = height;
}

void toplevel_close(void* data, xdg_toplevel*) {
  auto* n = static_cast<Native*>(data);
  // Only the first top-level window whose native is this one is handled. The input hook sees
  // WM_CLOSE before the core is asked to close the window.
  for (Window* w : top_level_windows()) {
    if (w->native != n) continue;
    if (const InputHook& h = input_hook(); h.input) h.input(w->hwnd(), WM_CLOSE, 0, 0);
    request_close(*w);
    return;
  }
}

// xdg_wm_base is bound at version 2: the events of later versions never come.
const xdg_toplevel_listener kToplevelListener = {.configure = toplevel_configure,
                                                 .close = toplevel_close,
                                                 .configure_bounds = nullptr,
                                                 .wm_capabilities = nullptr};

// The size hints: a window without a sizing frame keeps its size.
void set_size_limits(Window& w, Native& n) {
  // Hidden windows have no toplevel and get no hints; make_toplevel sets them when the window is
  // shown. Passing 0,0 removes a limit. Otherwise min equals max, so a 640×480 client stays
  // 640×480.
  if (n.toplevel == nullptr) return;
  const RECT client = w.client_rect();
  if (resizable(w)) {
    xdg_toplevel_set_min_size(n.toplevel, 0, 0);
    xdg_toplevel_set_max_size(n.toplevel, 0, 0);
  } else {
    xdg_toplevel_set_min_size(n.toplevel, client.right, client.bottom);
    xdg_toplevel_set_max_size(n.toplevel, client.right, client.bottom);
  }
}

void apply_configure(Window& w, Native& n) {
  // A size of 0 leaves it to us; a sizing frame takes the compositor's.
  if (n.pending_width <= 0 || n.pending_height <= 0) return;
  const RECT client = w.client_rect();
  // A configure that repeats the current size, such as 800×600 on an 800×600 client, changes
  // nothing and sends no WM_SIZE.
  if (n.pending_width == client.right && n.pending_height == client.bottom) return;
  // The core window takes the new client size first. The EGL window is then resized to match, and
  // the hook is given the outer size from w.rect.
  native_resized(w, n.pending_width, n.pending_height);
  if (n.egl_window) wl_egl_window_resize(n.egl_window, n.pending_width, n.pending_height, 0, 0);
  if (const InputHook& h = input_hook(); h.input)
    h.input(w.hwnd(), WM_SIZE, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top);
}

void xdg_configure(void* data, xdg_surface* surface, uint32_t serial) {
  auto* n = static_cast<Native*>(data);
  // The ack comes first. Setting configured both ends make_toplevel's wait and lets paint_native
  // attach buffers to this top-level surface.
  xdg_surface_ack_configure(surface, serial);
  n->configured = true;
  for (Window* w : top_level_windows()) {
    if (w->native != n) continue;
    apply_configure(*w, *n);
    // A window without OpenGL shows what GDI painted (the frame's first
    // buffer maps it).
    if (!w->pixel_format) paint_native(*n->conn, *w);
    return;
  }
}

const xdg_surface_listener kXdgSurfaceListener = {xdg_configure};

void make_toplevel(Conn& c, Window& w, Native& n) {
  // The listeners, app id, title, decoration mode and size hints are all set before the initial
  // commit, which carries no buffer, so the first configure already reflects them.
  n.xdg = xdg_wm_base_get_xdg_surface(c.wm_base, n.surface);
  xdg_surface_add_listener(n.xdg, &kXdgSurfaceListener, &n);
  n.toplevel = xdg_surface_get_toplevel(n.xdg);
  xdg_toplevel_add_listener(n.toplevel, &kToplevelListener, &n);
  xdg_toplevel_set_app_id(n.toplevel, program_invocation_short_name);
  title_native(c, w);
  if (c.decorations && (w.style & WS_CAPTION) == WS_CAPTION) {
    // Server-side decorations where the compositor draws them.
    n.decoration = zxdg_decoration_manager_v1_get_toplevel_decoration(c.decorations, n.toplevel);
    zxdg_toplevel_decoration_v1_set_mode(n.decoration,
                                         ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
  }
  set_size_limits(w, n);
  n.configured = false;
  wl_surface_commit(n.surface);
  // The first configure comes before anything may be drawn: waited for here,
  // so the program's first frame is shown.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  // The wait is capped at two seconds of roundtrips. If no configure arrives, the window stays
  // unpainted until a later configure reaches xdg_configure.
  while (!n.configured && std::chrono::steady_clock::now() < until) {
    if (wl_display_roundtrip(c.display) < 0) connection_lost(c);
  }
}

void drop_toplevel(Conn& c, Native& n) {
  // The role objects go in reverse order of creation. Attaching a null buffer and committing then
  // unmaps the surface, and the flush sends this at once. The surface itself stays for a later
  // show.
  if (n.decoration) zxdg_toplevel_decoration_v1_destroy(n.decoration);
  if (n.toplevel) xdg_toplevel_destroy(n.toplevel);
  if (n.xdg) xdg_surface_destroy(n.xdg);
  n.decoration = nullptr;
  n.toplevel = nullptr;
  n.xdg = nullptr;
  n.configured = false;
  wl_surface_attach(n.surface, nullptr, 0, 0);
  wl_surface_commit(n.surface);
  wl_display_flush(c.display);
}

void place_child(Window& w, Native& n) {
  // The position is relative to the parent's surface and takes effect only with the parent's next
  // commit.
  if (n.subsurface) wl_subsurface_set_position(n.subsurface, w.rect.left, w.rect.top);
}

// The parent's next commit applies a child's position and stacking.
void commit_parent(Window& w) {
  Window* parent = find_window(w.parent);
  Native* pn = parent ? native_of(*parent) : nullptr;
  // A top-level parent drawn with OpenGL is not committed here, so the child's change waits for
  // that parent's own GL commit.
  if (pn && pn->surface && (!pn->egl_surface || parent->is_child())) wl_surface_commit(pn->surface);
}

}  // namespace

void create_native(Conn& c, Window& w) {
  auto* n = new Native;
  n->surface = wl_compositor_create_surface(c.compositor);
  n->conn = &c;
  w.native = n;
  c.windows[n->surface] = w.hwnd();
  // If the parent has no native, the child surface gets no subsurface role, and neither its region
  // nor its visibility is applied.
  if (w.is_child()) {
    Window* parent = find_window(w.parent);
    Native* pn = parent ? native_of(*parent) : nullptr;
    if (pn == nullptr) return;
    n->subsurface = wl_subcompositor_get_subsurface(c.subcompositor, n->surface, pn->surface);
    // In desynchronized mode, the child's own commits take effect immediately, so paint_native on
    // a child shows without waiting for a parent commit.
    wl_subsurface_set_desync(n->subsurface);
    place_child(w, *n);
  }
  if (w.region) shape_native(c, w);
  if (w.visible) show_native(c, w);
}

void destroy_native(Conn& c, Window& w) {
  Native* n = native_of(w);
  if (n == nullptr) return;
  // The surface is forgotten first so focus and pointer locks no longer refer to it. The EGL
  // surface is made non-current before it is destroyed, and the role objects go before the
  // wl_surface they belong to.
  forget_surface(c, n->surface);
  if (n->egl_surface != EGL_NO_SURFACE) {
    if (eglGetCurrentSurface(EGL_DRAW) == n->egl_surface)
      eglMakeCurrent(c.egl, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroySurface(c.egl, n->egl_surface);
  }
  if (n->egl_window) wl_egl_window_destroy(n->egl_window);
  if (n->frame) wl_callback_destroy(n->frame);
  if (n->decoration) zxdg_toplevel_decoration_v1_destroy(n->decoration);
  if (n->toplevel) xdg_toplevel_destroy(n->toplevel);
  if (n->xdg) xdg_surface_destroy(n->xdg);
  if (n->subsurface) wl_subsurface_destroy(n->subsurface);
  c.windows.erase(n->surface);
  wl_surface_destroy(n->surface);
  if (n->picture) picture_free(n->picture);  // its surface is gone: nothing reads it
  delete n;
  w.native = nullptr;
  wl_display_flush(c.display);
}

void move_native(Conn& c, Window& w) {
  Native* n = native_of(w);
  if (n == nullptr) return;
  if (w.is_child()) {
    // A child's size may have changed along with its place, so it is repainted after the parent
    // commit applies the position.
    place_child(w, *n);
    commit_parent(w);
    paint_native(c, w);
    return;
  }
  // The compositor places top-level windows; their size is the program's.
  const RECT client = w.client_rect();
  // A client area with zero width or height leaves the EGL window at its last size. The limits are
  // reset afterwards so a fixed-size window is pinned to its new size.
  if (n->egl_window && client.right > 0 && client.bottom > 0)
    wl_egl_window_resize(n->egl_window, client.right, client.bottom, 0, 0);
  set_size_limits(w, *n);
  if (!w.pixel_format) paint_native(c, w);
}

void show_native(Conn& c, Window& w) {
  Native* n = native_of(w);
  if (n == nullptr) return;
  if (w.is_child()) {
    if (w.visible) {
      paint_native(c, w);
    } else {
      // A child is hidden by committing a null buffer. It appears again when paint_native attaches
      // a new picture.
      wl_surface_attach(n->surface, nullptr, 0, 0);
      wl_surface_commit(n->surface);
    }
    commit_parent(w);
    wl_display_flush(c.display);
    return;
  }
  // The role is made or dropped only when visibility and state disagree, so showing twice does
  // nothing.
  if (w.visible && n->toplevel == nullptr) make_toplevel(c, w, *n);
  else if (!w.visible && n->toplevel != nullptr) drop_toplevel(c, *n);
}

void title_native(Conn&, Window& w) {
  Native* n = native_of(w);
  // xdg titles are UTF-8 while the core's text is Windows-1252. Hidden windows get their title
  // when make_toplevel calls this function.
  if (n && n->toplevel) xdg_toplevel_set_title(n->toplevel, x11::cp1252_to_utf8(w.text).c_str());
}

void shape_native(Conn& c, Window& w) {
  Native* n = native_of(w);
  if (n == nullptr) return;
  std::vector<RECT> rects;
  if (region_rects(w, rects)) {
    wl_region* input = wl_compositor_create_region(c.compositor);
    for (const RECT& r : rects) wl_region_add(input, r.left, r.top, r.right - r.left, r.bottom - r.top);
    wl_surface_set_input_region(n->surface, input);
    wl_region_destroy(input);
  } else {
    // A null input region means the whole surface takes input.
    wl_surface_set_input_region(n->surface, nullptr);
  }
  // The input region is double-buffered state. GDI windows apply it through paint_native's commit
  // and also get the region as alpha, while GL windows just commit.
  if (!w.pixel_format) paint_native(c, w);
  else wl_surface_commit(n->surface);
}

void paint_native(Conn& c, Window& w) {
  Native* n = native_of(w);
  if (n == nullptr || w.pixel_format || !w.visible) return;
  // A top-level window must not attach a buffer before its first configure is acknowledged.
  if (!w.is_child() && !n->configured) return;
  const RECT client = w.client_rect();
  // A zero-sized client area still gets a 1×1 picture.
  const int width = std::max<LONG>(1, client.right), height = std::max<LONG>(1, client.bottom);
  ShmPicture* p = n->picture;
  // A new picture is made when there is none, when the compositor may still read the old one, or
  // when the size changed, for example from 200×100 to 300×100.
  if (p == nullptr || p->attached || p->width != width || p->height != height) {
    picture_drop(n->picture);
    p = n->picture = picture_new(c, width, height);
    if (p == nullptr) return;
  }
  // What GDI painted, else the class background; outside the region, nothing.
  const bool painted = w.surface.size() == static_cast<size_t>(width) * static_cast<size_t>(height);
  const uint32_t fill = background_of(w);
  uint32_t* out = p->pixels();
  for (size_t i = 0; i < static_cast<size_t>(width) * static_cast<size_t>(height); ++i)
    out[i] = 0xFF000000u | (painted ? w.surface[i] : fill);
  std::vector<RECT> rects;
  if (region_rects(w, rects)) {
    std::vector<uint8_t> inside(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    // Rectangles are clipped to the picture. Every pixel that no rectangle covers becomes 0, which
    // makes it transparent.
    for (const RECT& r : rects)
      for (LONG y = std::max<LONG>(0, r.top); y < std::min<LONG>(height, r.bottom); ++y)
        for (LONG x = std::max<LONG>(0, r.left); x < std::min<LONG>(width, r.right); ++x)
          inside[static_cast<size_t>(y) * width + x] = 1;
    for (size_t i = 0; i < inside.size(); ++i)
      if (!inside[i]) out[i] = 0;
  }
  // The whole picture is damaged. It counts as attached until its release, so the next paint makes
  // a new picture rather than writing into this one.
  wl_surface_attach(n->surface, p->buffer, 0, 0);
  wl_surface_damage(n->surface, 0, 0, width, height);
  p->attached = true;
  wl_surface_commit(n->surface);
  wl_display_flush(c.display);
}

}  // namespace vlmr::wl
