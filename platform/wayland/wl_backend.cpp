// The Wayland backend: top-level windows as xdg_toplevel surfaces, child
// windows as subsurfaces, OpenGL through EGL on wl_egl_window, input from the
// compositor's seats. The pieces live in the wl_*.cpp files; this one answers
// the core's backend interface.
#include "outline_font.h"
#include "wl_internal.h"

#include <cstdio>

namespace vlmr {
namespace {

using namespace wl;

struct WlContext {
  EGLContext context = EGL_NO_CONTEXT;
  EGLConfig config = nullptr;
};

class WaylandBackend final : public Backend {
 public:
  const char* name() const override { return "wayland"; }

  bool open(std::string& error) override {
    if (!connect_display(c_, error) || !open_egl(c_, error)) return false;
    font::prepare_default_outlines();
    return true;
  }

  void screen_size(int& width, int& height) override {
    width = 1024;
    height = 768;
    for (const auto& o : c_.outputs) {
      if (o->width > 0 && o->height > 0) {
        width = o->width;
        height = o->height;
        return;
      }
    }
  }

  void window_created(Window& w) override { create_native(c_, w); }
  void window_destroyed(Window& w) override { destroy_native(c_, w); }
  void window_moved(Window& w) override { move_native(c_, w); }
  void window_shown(Window& w) override { show_native(c_, w); }
  void window_titled(Window& w) override { title_native(c_, w); }
  void window_shaped(Window& w) override { shape_native(c_, w); }
  void window_painted(Window& w) override { paint_native(c_, w); }

  void pump() override { dispatch_pending(c_); }
  void wait(int timeout_ms) override { wait_events(c_, timeout_ms); }

  int choose_pixel_format(const PIXELFORMATDESCRIPTOR& pfd) override {
    return choose_format(c_, pfd);
  }

  bool set_pixel_format(Window& w, int format) override {
    if (format < 1 || format > static_cast<int>(c_.formats.size())) return false;
    return make_surface(c_, w, c_.formats[static_cast<size_t>(format - 1)]);
  }

  void* create_context(Window& w) override {
    Native* n = native_of(w);
    if (n == nullptr || n->config == nullptr) return nullptr;
    EGLContext context = create_gl_context(c_, n->config);
    if (context == EGL_NO_CONTEXT) {
      std::fprintf(stderr, "velmora: wayland: cannot create an OpenGL context\n");
      return nullptr;
    }
    return new WlContext{context, n->config};
  }

  bool make_current(Window* w, void* context) override {
    auto* gl = static_cast<WlContext*>(context);
    if (w == nullptr || gl == nullptr)
      return eglMakeCurrent(c_.egl, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT) == EGL_TRUE;
    Native* n = native_of(*w);
    if (n == nullptr || n->egl_surface == EGL_NO_SURFACE || n->config != gl->config) return false;
    if (eglMakeCurrent(c_.egl, n->egl_surface, n->egl_surface, gl->context) != EGL_TRUE)
      return false;
    // Presents never wait in EGL: our own wait on the frame callback paces them.
    eglSwapInterval(c_.egl, 0);
    return true;
  }

  void delete_context(void* context) override {
    auto* gl = static_cast<WlContext*>(context);
    if (gl == nullptr) return;
    if (eglGetCurrentContext() == gl->context)
      eglMakeCurrent(c_.egl, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(c_.egl, gl->context);
    delete gl;
  }

  bool swap_buffers(Window& w) override {
    Native* n = native_of(w);
    if (n == nullptr || n->egl_surface == EGL_NO_SURFACE) return false;
    present(c_, w);
    return true;
  }

  POINT cursor_pos() override { return c_.pointer; }
  void set_cursor_pos(int x, int y) override { warp_pointer(c_, x, y); }
  // The compositor's implicit grab keeps a held button's motion on the window.
  void capture_changed(Window*) override {}
  // The compositor's cursor stays: the programs ask for the arrow.
  void cursor_changed(Window&, HCURSOR) override {}

  int message_box(HWND, const char* text, const char* caption, UINT) override {
    // The line on stderr is the answer here: no dialog of our own yet.
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "Error", text ? text : "");
    std::fflush(stderr);
    return IDOK;
  }

 private:
  Conn c_;
};

}  // namespace

std::unique_ptr<Backend> make_wayland_backend() { return std::make_unique<WaylandBackend>(); }

}  // namespace vlmr
