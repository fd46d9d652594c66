// The headless backend: no display, no native windows. OpenGL renders through
// EGL on Mesa into one pbuffer per window, as large as the virtual screen
// (VELMORA_SCREEN=WxH, 1024x768 by default) or as the window's client area
// when that is larger, so a window can be resized within the screen without
// a new surface; the client area is the pbuffer's lower-left corner.
// Input comes only from the driving script; the cursor is virtual; message
// boxes are lines on stderr.
#include "core.h"
#include "message_box_choice.h"
#include "outline_font.h"
#include "swap_pacing.h"
#include "virtual_pointer.h"

#define EGL_NO_X11  // keep Xlib's names out: they clash with the Win32 ones
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include <unistd.h>

#ifdef VLMR_GL_ES3
#include "vlmr_gl_layer.h"
#endif

namespace vlmr {
namespace {

constexpr int kDefaultScreenWidth = 1024;
constexpr int kDefaultScreenHeight = 768;
constexpr int kMaxScreenSide = 16384;

struct ScreenSize {
  int width = kDefaultScreenWidth;
  int height = kDefaultScreenHeight;
};

bool parse_side(std::string_view s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && out >= 1 && out <= kMaxScreenSide;
}

// VELMORA_SCREEN, read once. A value that is not WIDTHxHEIGHT is reported and
// the default used.
const ScreenSize& virtual_screen() {
  static const ScreenSize size = [] {
    ScreenSize s;
    const char* text = std::getenv("VELMORA_SCREEN");
    if (text == nullptr || *text == '\0') return s;
    std::string_view v(text);
    const size_t x = v.find_first_of("xX");
    int w = 0, h = 0;
    if (x == std::string_view::npos || !parse_side(v.substr(0, x), w) ||
        !parse_side(v.substr(x + 1), h)) {
      std::fprintf(stderr,
                   "VELMORA_SCREEN: '%s' is not WIDTHxHEIGHT (each 1 to %d); using %dx%d\n",
                   text, kMaxScreenSide, s.width, s.height);
      return s;
    }
    s.width = w;
    s.height = h;
    return s;
  }();
  return size;
}

bool has_extension(const char* list, std::string_view name) {
  if (list == nullptr) return false;
  std::string_view all(list);
  for (size_t pos = 0; pos < all.size();) {
    size_t end = all.find(' ', pos);
    if (end == std::string_view::npos) end = all.size();
    if (all.substr(pos, end - pos) == name) return true;
    pos = end + 1;
  }
  return false;
}

// Makes a context current on a surface; over the GL layer, the layer is told
// which context its calls now go to.
EGLBoolean make_egl_current(EGLDisplay display, EGLSurface surface, EGLContext context) {
#ifdef VLMR_GL_ES3
  // What the layer holds back for one draw goes to the context it was built for.
  if (eglGetCurrentContext() != EGL_NO_CONTEXT) glFlush();
#endif
  const EGLBoolean ok = eglMakeCurrent(display, surface, surface, context);
#ifdef VLMR_GL_ES3
  if (ok) vlmr_gl_layer_make_current(context);
#endif
  return ok;
}

std::string egl_error(const char* what) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(eglGetError()));
  return std::string(what) + " (EGL error " + code + ")";
}

// Window::native of a window with a pixel format.
struct Surface {
  EGLSurface surface = EGL_NO_SURFACE;
  // The fence after the last frame presented; the next present waits for it.
  EGLSyncKHR frame_done = EGL_NO_SYNC_KHR;
};

// The native side of an HGLRC.
struct EglContext {
  EGLContext context = EGL_NO_CONTEXT;
  bool bound_before = false;  // has been made current at least once
};

// Fence syncs (EGL_KHR_fence_sync), looked up once the display is open.
struct FenceCalls {
  PFNEGLCREATESYNCKHRPROC create = nullptr;
  PFNEGLDESTROYSYNCKHRPROC destroy = nullptr;
  PFNEGLCLIENTWAITSYNCKHRPROC client_wait = nullptr;
  bool available() const { return create && destroy && client_wait; }
};

class HeadlessBackend final : public Backend {
 public:
  // The pointer starts in the middle of the screen.
  HeadlessBackend() {
    set_virtual_pointer(POINT{virtual_screen().width / 2, virtual_screen().height / 2});
  }
  ~HeadlessBackend() override { release_all(); }

  const char* name() const override { return "headless"; }

  bool open(std::string& error) override {
    // Mesa's surfaceless platform needs no display server at all; the default
    // display is the fallback for an EGL without it.
    const char* client_extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    auto get_platform_display = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLint major = 0, minor = 0;
    if (get_platform_display != nullptr &&
        has_extension(client_extensions, "EGL_MESA_platform_surfaceless")) {
      display_ = get_platform_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
      if (display_ != EGL_NO_DISPLAY && !eglInitialize(display_, &major, &minor)) {
        display_ = EGL_NO_DISPLAY;
      }
    }
    if (display_ == EGL_NO_DISPLAY) {
      display_ = eglGetDisplay(EGL_DEFAULT_DISPLAY);
      if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, &major, &minor)) {
        display_ = EGL_NO_DISPLAY;
        error = egl_error("cannot initialise EGL");
        return false;
      }
    }
#ifdef VLMR_GL_ES3
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
      error = egl_error("EGL cannot render OpenGL ES");
      return fail_open();
    }
    const EGLint renderable = EGL_OPENGL_ES3_BIT;
#else
    if (!eglBindAPI(EGL_OPENGL_API)) {
      error = egl_error("EGL cannot render desktop OpenGL");
      return fail_open();
    }
    const EGLint renderable = EGL_OPENGL_BIT;
#endif
    // The default glyphs are made meanwhile, on a thread of its own, while the
    // context is created and made current. Started only now, once the driver
    // is loaded: run beside that loading, the thread's page faults and mmaps
    // slowed the main thread by more than they saved.
    font::prepare_default_outlines();
    const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                 EGL_RENDERABLE_TYPE, renderable,
                                 EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8,
                                 EGL_ALPHA_SIZE, 8, EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8,
                                 EGL_NONE};
    EGLint count = 0;
    if (!eglChooseConfig(display_, attributes, &config_, 1, &count) || count < 1) {
      error = egl_error(
          "no EGL configuration with an RGBA8 pbuffer, 24-bit depth and 8-bit stencil");
      return fail_open();
    }
    if (has_extension(eglQueryString(display_, EGL_EXTENSIONS), "EGL_KHR_fence_sync")) {
      fences_.create = reinterpret_cast<PFNEGLCREATESYNCKHRPROC>(
          eglGetProcAddress("eglCreateSyncKHR"));
      fences_.destroy = reinterpret_cast<PFNEGLDESTROYSYNCKHRPROC>(
          eglGetProcAddress("eglDestroySyncKHR"));
      fences_.client_wait = reinterpret_cast<PFNEGLCLIENTWAITSYNCKHRPROC>(
          eglGetProcAddress("eglClientWaitSyncKHR"));
    }
    return true;
  }

  void screen_size(int& width, int& height) override {
    width = screen_.width;
    height = screen_.height;
  }

  // The virtual screen takes any size a display could have.
  bool set_screen_mode(int width, int height) override {
    if (width < 1 || height < 1 || width > kMaxScreenSide || height > kMaxScreenSide) return false;
    screen_.width = width;
    screen_.height = height;
    return true;
  }

  // The core keeps every window's state; nothing is shown anywhere.
  void window_created(Window&) override {}
  void window_destroyed(Window& w) override {
    auto* s = static_cast<Surface*>(w.native);
    if (s == nullptr) return;
    release_surface(*s);
    forget(surfaces_, s);
    w.native = nullptr;
  }
  void window_moved(Window&) override {}
  void window_shown(Window&) override {}
  void window_titled(Window&) override {}
  void window_shaped(Window&) override {}
  void window_painted(Window&) override {}

  // Scripted input is posted by the driver; there is nothing else to wait for.
  void pump() override {}
  void wait(int) override {}

  // One pixel format: RGBA8, depth 24, stencil 8, double-buffered.
  int choose_pixel_format(const PIXELFORMATDESCRIPTOR&) override { return 1; }

  bool set_pixel_format(Window& w, int format) override {
    if (format != 1) return false;
    if (w.native != nullptr) return true;
    // A pop-up may be larger than the screen: its client area is covered too.
    const RECT client = w.client_rect();
    const EGLint width = std::clamp<EGLint>(client.right, screen_.width, kMaxScreenSide);
    const EGLint height = std::clamp<EGLint>(client.bottom, screen_.height, kMaxScreenSide);
    const EGLint attributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display_, config_, attributes);
    if (surface == EGL_NO_SURFACE) {
      std::fprintf(stderr, "%s\n", egl_error("velmora: headless: cannot create a pbuffer").c_str());
      return false;
    }
    surfaces_.push_back(std::make_unique<Surface>());
    surfaces_.back()->surface = surface;
    w.native = surfaces_.back().get();
    return true;
  }

  void* create_context(Window& w) override {
    if (w.native == nullptr) return nullptr;
    // A compatibility profile, so GL 1.x immediate mode and display lists work;
    // contexts share no objects.
#ifdef VLMR_GL_ES3
    // Over the GL layer: an OpenGL ES 3 context, which the layer draws GL 1.1 on.
    const EGLint compatibility[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
#else
    const EGLint compatibility[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                    EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
#endif
    EGLContext context = eglCreateContext(display_, config_, EGL_NO_CONTEXT, compatibility);
#ifndef VLMR_GL_ES3
    if (context == EGL_NO_CONTEXT) {
      // An EGL before 1.5 knows no profile attribute; its default is the legacy API.
      context = eglCreateContext(display_, config_, EGL_NO_CONTEXT, nullptr);
    }
#endif
    if (context == EGL_NO_CONTEXT) {
      std::fprintf(stderr, "%s\n",
                   egl_error("velmora: headless: cannot create an OpenGL context").c_str());
      return nullptr;
    }
    watch_exit();
    contexts_.push_back(std::make_unique<EglContext>());
    contexts_.back()->context = context;
    return contexts_.back().get();
  }

  bool make_current(Window* w, void* context) override {
    auto* c = static_cast<EglContext*>(context);
    if (w == nullptr || c == nullptr) {
      return make_egl_current(display_, EGL_NO_SURFACE, EGL_NO_CONTEXT) == EGL_TRUE;
    }
    auto* s = static_cast<Surface*>(w->native);
    if (s == nullptr || s->surface == EGL_NO_SURFACE || c->context == EGL_NO_CONTEXT) return false;
    if (!make_egl_current(display_, s->surface, c->context)) return false;
    if (!c->bound_before) {
      // A context first bound to a window starts with the viewport and scissor
      // box of that window's size; here that is the client area, not the whole
      // pbuffer behind it.
      c->bound_before = true;
      const RECT r = w->client_rect();
      glViewport(0, 0, r.right - r.left, r.bottom - r.top);
      glScissor(0, 0, r.right - r.left, r.bottom - r.top);
    }
    return true;
  }

  void delete_context(void* context) override {
    auto* c = static_cast<EglContext*>(context);
    if (c == nullptr) return;
    release_context(*c);
    forget(contexts_, c);
  }

  // A pbuffer has nothing to show: presenting hands the frame's commands to
  // the driver; the pixels stay where they are. The driver renders on threads
  // of its own, and a program that never reads its pixels back would let it
  // queue frame after frame (memory without bound), so presenting also waits
  // until the frame before this one is done: one frame in flight while the
  // program builds the next.
  bool swap_buffers(Window& w) override {
    auto* s = static_cast<Surface*>(w.native);
    if (s == nullptr || s->surface == EGL_NO_SURFACE) return false;
    if (eglGetCurrentSurface(EGL_DRAW) == s->surface) bound_frames_in_flight(*s);
    pace_headless_swap();
    return true;
  }

  // Hands this frame to the driver and waits for the one before it.
  void bound_frames_in_flight(Surface& s) {
#ifdef VLMR_GL_ES3
    glFlush();  // the GL layer's last batch goes to ES before the fence
#endif
    if (!fences_.available()) {
      glFinish();
      return;
    }
    EGLSyncKHR previous = s.frame_done;
    s.frame_done = fences_.create(display_, EGL_SYNC_FENCE_KHR, nullptr);
    if (s.frame_done == EGL_NO_SYNC_KHR) {
      glFinish();  // no fence to be had: finish this frame instead
    } else {
      glFlush();
    }
    if (previous != EGL_NO_SYNC_KHR) {
      fences_.client_wait(display_, previous, 0, EGL_FOREVER_KHR);
      fences_.destroy(display_, previous);
    }
  }

  POINT cursor_pos() override { return virtual_pointer(); }

  // Moving the virtual pointer is seen by the program as a mouse move over its
  // main window, as a warp of a real pointer would be.
  void set_cursor_pos(int x, int y) override {
    set_virtual_pointer(POINT{x, y});
    if (warping_) return;
    Window* main = main_window();
    if (main == nullptr) return;
    warping_ = true;
    const POINT origin = main->client_origin();
    deliver_mouse(*main, WM_MOUSEMOVE, x - origin.x, y - origin.y, mouse_key_flags());
    warping_ = false;
  }

  void capture_changed(Window*) override {}
  void cursor_changed(Window&, HCURSOR) override {}

  // Nobody can press a button here: the box answers with its default button.
  int message_box(HWND, const char* text, const char* caption, UINT type) override {
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "Error", text ? text : "");
    std::fflush(stderr);
    return message_box_default(type);
  }

 private:
  template <class T>
  static void forget(std::vector<std::unique_ptr<T>>& list, T* item) {
    std::erase_if(list, [item](const std::unique_ptr<T>& p) { return p.get() == item; });
  }

  void release_surface(Surface& s) {
    if (display_ == EGL_NO_DISPLAY) return;
    if (s.frame_done != EGL_NO_SYNC_KHR) {
      fences_.destroy(display_, s.frame_done);
      s.frame_done = EGL_NO_SYNC_KHR;
    }
    if (s.surface == EGL_NO_SURFACE) return;
    if (eglGetCurrentSurface(EGL_DRAW) == s.surface)
      make_egl_current(display_, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroySurface(display_, s.surface);
    s.surface = EGL_NO_SURFACE;
  }

  void release_context(EglContext& c) {
    if (display_ == EGL_NO_DISPLAY || c.context == EGL_NO_CONTEXT) return;
    if (eglGetCurrentContext() == c.context)
      make_egl_current(display_, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, c.context);
#ifdef VLMR_GL_ES3
    vlmr_gl_layer_forget_context(c.context);
#endif
    c.context = EGL_NO_CONTEXT;
  }

  // Gives every surface and context back to EGL and closes the display. The
  // context is released first: the driver cannot destroy one still current.
  // The records stay (emptied), so a window or context the program deletes
  // later is still known here and simply freed.
  void release_all() {
    if (display_ == EGL_NO_DISPLAY) return;
    if (eglGetCurrentContext() != EGL_NO_CONTEXT) {
      glFinish();
      make_egl_current(display_, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    for (auto& s : surfaces_) release_surface(*s);
    for (auto& c : contexts_) release_context(*c);
    eglTerminate(display_);
    eglReleaseThread();
    display_ = EGL_NO_DISPLAY;
  }

  // A program may end with its window open and its context current. The
  // backend then releases its EGL objects from an exit handler, registered
  // once a context exists: handlers run in reverse order, so this one runs
  // before those the driver registered while starting (its worker threads
  // must still be there to finish the last frames). Only the process that
  // made the objects releases them: a forked child shares the parent's EGL
  // state but not the driver's threads, and releasing would wait for them
  // for ever.
  void watch_exit() {
    if (exit_watched_) return;
    exit_watched_ = true;
    exiting_backend_ = this;
    creator_ = getpid();
    std::atexit([] {
      if (exiting_backend_ != nullptr && getpid() == creator_) exiting_backend_->release_all();
    });
  }

  bool fail_open() {
    eglTerminate(display_);
    display_ = EGL_NO_DISPLAY;
    return false;
  }

  static inline HeadlessBackend* exiting_backend_ = nullptr;
  static inline pid_t creator_ = 0;  // the process that made the EGL objects

  EGLDisplay display_ = EGL_NO_DISPLAY;
  ScreenSize screen_ = virtual_screen();  // as ChangeDisplaySettingsA left it
  EGLConfig config_ = nullptr;
  FenceCalls fences_;
  std::vector<std::unique_ptr<Surface>> surfaces_;
  std::vector<std::unique_ptr<EglContext>> contexts_;
  bool exit_watched_ = false;
  bool warping_ = false;  // set_cursor_pos is delivering its mouse move
};

}  // namespace

std::unique_ptr<Backend> make_headless_backend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace vlmr
