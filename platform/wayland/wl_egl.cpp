// EGL on Wayland surfaces: the configurations behind pixel formats (exactly
// 8 bits a colour channel, 24 of depth and 8 of stencil: Mesa lists deeper
// colour first for a request of 8), desktop OpenGL compatibility contexts, and
// presenting at the compositor's pace through our own wait on the frame
// callback, capped, so a hidden window never holds the program.
#include "swap_pacing.h"
#include "wl_internal.h"

#include <algorithm>
#include <chrono>

namespace vlmr::wl {
namespace {

// The longest wait for a frame callback: a compositor that does not draw the
// window (hidden, minimised, on no output) sends none.
constexpr auto kFrameWaitCap = std::chrono::milliseconds(50);

int config_attribute(Conn& c, EGLConfig config, EGLint name) {
  EGLint value = 0;
  eglGetConfigAttrib(c.egl, config, name, &value);
  return value;
}

// Window configurations of exactly 8/8/8 colour, `alpha` bits of alpha, the
// depth asked (16 or 24) and 8 of stencil, single-sampled, best first: no
// caveat, then EGL's own order.
std::vector<EGLConfig> window_configs(Conn& c, int alpha, int depth) {
  const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_WINDOW_BIT,
                               EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                               EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8,
                               EGL_ALPHA_SIZE, alpha, EGL_DEPTH_SIZE, depth,
                               EGL_STENCIL_SIZE, 8, EGL_NONE};
  EGLint count = 0;
  if (!eglChooseConfig(c.egl, attributes, nullptr, 0, &count) || count <= 0) return {};
  std::vector<EGLConfig> all(static_cast<size_t>(count));
  eglChooseConfig(c.egl, attributes, all.data(), count, &count);
  all.resize(static_cast<size_t>(std::max(count, 0)));
  std::vector<EGLConfig> exact;
  for (EGLConfig f : all) {
    if (config_attribute(c, f, EGL_RED_SIZE) != 8 || config_attribute(c, f, EGL_GREEN_SIZE) != 8 ||
        config_attribute(c, f, EGL_BLUE_SIZE) != 8 || config_attribute(c, f, EGL_ALPHA_SIZE) != alpha ||
        config_attribute(c, f, EGL_DEPTH_SIZE) != depth ||
        config_attribute(c, f, EGL_STENCIL_SIZE) != 8 || config_attribute(c, f, EGL_SAMPLES) != 0)
      continue;
    exact.push_back(f);
  }
  std::stable_sort(exact.begin(), exact.end(), [&](EGLConfig a, EGLConfig b) {
    return (config_attribute(c, a, EGL_CONFIG_CAVEAT) != EGL_NONE) <
           (config_attribute(c, b, EGL_CONFIG_CAVEAT) != EGL_NONE);
  });
  return exact;
}

void frame_done(void* data, wl_callback* callback, uint32_t) {
  auto* n = static_cast<Native*>(data);
  if (n->frame == callback) n->frame = nullptr;
  wl_callback_destroy(callback);
}
const wl_callback_listener kFrameListener = {frame_done};

struct Pacing {
  bool read = false;
  int interval = 1;
  SwapClock clock;
};

Pacing& pacing() {
  static Pacing p;
  if (!p.read) {
    p.read = true;
    p.interval = swap_interval(1);
  }
  return p;
}

double refresh_hz(const Conn& c) {
  for (const auto& o : c.outputs)
    if (o->refresh_mhz >= 20000 && o->refresh_mhz <= 500000) return o->refresh_mhz / 1000.0;
  return 60.0;
}

}  // namespace

bool open_egl(Conn& c, std::string& error) {
  c.egl = eglGetPlatformDisplay(EGL_PLATFORM_WAYLAND_KHR, c.display, nullptr);
  EGLint major = 0, minor = 0;
  if (c.egl == EGL_NO_DISPLAY || !eglInitialize(c.egl, &major, &minor)) {
    error = "EGL cannot use the Wayland display";
    return false;
  }
  if (!eglBindAPI(EGL_OPENGL_API)) {
    error = "EGL offers no desktop OpenGL";
    return false;
  }
  if (window_configs(c, 0, 24).empty() && window_configs(c, 8, 24).empty()) {
    error = "EGL offers no window configuration of 8-bit colour, 24-bit depth and 8-bit stencil";
    return false;
  }
  return true;
}

int choose_format(Conn& c, const PIXELFORMATDESCRIPTOR& pfd) {
  if (pfd.iPixelType != PFD_TYPE_RGBA) return 0;
  // As Win32 chooses, the nearest: double-buffered, 8-bit stencil, 8 bits a
  // channel, alpha only when asked (an opaque window needs none), depth 24
  // unless 16 or less is asked.
  const int alpha = pfd.cAlphaBits > 0 ? 8 : 0;
  const int depth = pfd.cDepthBits > 0 && pfd.cDepthBits <= 16 ? 16 : 24;
  std::vector<EGLConfig> found = window_configs(c, alpha, depth);
  if (found.empty()) found = window_configs(c, alpha, 24);
  if (found.empty()) found = window_configs(c, 8 - alpha, 24);
  if (found.empty()) return 0;
  auto known = std::find(c.formats.begin(), c.formats.end(), found.front());
  if (known == c.formats.end()) {
    c.formats.push_back(found.front());
    known = c.formats.end() - 1;
  }
  return static_cast<int>(known - c.formats.begin()) + 1;
}

EGLContext create_gl_context(Conn& c, EGLConfig config) {
  // A compatibility profile, so GL 1.x immediate mode and display lists work.
  const EGLint attributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                               EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
  EGLContext context = eglCreateContext(c.egl, config, EGL_NO_CONTEXT, attributes);
  if (context == EGL_NO_CONTEXT) context = eglCreateContext(c.egl, config, EGL_NO_CONTEXT, nullptr);
  return context;
}

bool make_surface(Conn& c, Window& w, EGLConfig config) {
  Native* n = native_of(w);
  if (n == nullptr || n->surface == nullptr) return false;
  if (n->egl_surface != EGL_NO_SURFACE) {
    if (n->config == config) return true;
    if (eglGetCurrentSurface(EGL_DRAW) == n->egl_surface)
      eglMakeCurrent(c.egl, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroySurface(c.egl, n->egl_surface);
    n->egl_surface = EGL_NO_SURFACE;
  }
  const RECT client = w.client_rect();
  if (n->egl_window == nullptr)
    n->egl_window = wl_egl_window_create(n->surface, std::max<LONG>(1, client.right),
                                         std::max<LONG>(1, client.bottom));
  if (n->egl_window == nullptr) return false;
  n->egl_surface = eglCreatePlatformWindowSurface(c.egl, config, n->egl_window, nullptr);
  if (n->egl_surface == EGL_NO_SURFACE) return false;
  n->config = config;
  if (config_attribute(c, config, EGL_ALPHA_SIZE) > 0) {
    // Whatever alpha the program draws, the window is opaque.
    wl_region* opaque = wl_compositor_create_region(c.compositor);
    wl_region_add(opaque, 0, 0, INT32_MAX / 2, INT32_MAX / 2);
    wl_surface_set_opaque_region(n->surface, opaque);
    wl_region_destroy(opaque);
  }
  return true;
}

void present(Conn& c, Window& w) {
  Native* n = native_of(w);
  if (n == nullptr || n->egl_surface == EGL_NO_SURFACE) return;
  Pacing& p = pacing();
  // A top-level window is drawn once the compositor has configured it; until
  // then (and while hidden) its frames go nowhere, paced by the clock alone.
  if (!w.is_child() && !n->configured) {
    glFlush();
    if (p.interval > 0) p.clock.wait(refresh_hz(c), p.interval);
    return;
  }
  if (p.interval > 0) {
    const auto until = std::chrono::steady_clock::now() + kFrameWaitCap;
    dispatch_pending(c);
    while (n->frame != nullptr) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          until - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      wait_events(c, static_cast<int>(left.count()));
      dispatch_pending(c);
      n = native_of(w);
      if (n == nullptr || n->egl_surface == EGL_NO_SURFACE) return;
    }
    // A longer interval than one refresh holds the present back further.
    if (p.interval > 1) p.clock.wait(refresh_hz(c), p.interval);
    if (n->frame != nullptr) wl_callback_destroy(n->frame);  // overdue: a new one
    n->frame = wl_surface_frame(n->surface);
    wl_callback_add_listener(n->frame, &kFrameListener, n);
  }
  eglSwapBuffers(c.egl, n->egl_surface);
}

}  // namespace vlmr::wl
