// The browser backend: the page's canvas is the program's GL window, drawn
// through WebGL 2 (emscripten's EGL, one context), opaque and without
// antialiasing, at the client size the program asked for. DOM keyboard,
// mouse and wheel events become the core's input; a program that moves the
// pointer itself (the orbit camera's free look) gets the pointer locked to
// the canvas. Child windows (the image buttons, the status bar) are the
// core's, drawn over the canvas from their GDI pixels and cut to their
// shapes; the core hit-tests them as on every backend. Message boxes are a
// modal box in the page plus their line on the console.
//
// The program keeps its own loop: presenting waits for the browser's next
// animation frame, and an empty queue waits for an event, both yielding to
// the browser (ASYNCIFY) rather than blocking it.
#include "web_internal.h"
#include "keyboard.h"
#include "virtual_pointer.h"

#include <EGL/egl.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "vlmr_gl_layer.h"

namespace vlmr {
namespace {

constexpr int kDefaultScreenWidth = 1024;
constexpr int kDefaultScreenHeight = 768;
constexpr int kMaxScreenSide = 16384;

bool parse_screen_side(std::string_view s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && out >= 1 && out <= kMaxScreenSide;
}

// VELMORA_SCREEN (from the page's query string), as on the headless backend.
void read_screen(int& width, int& height) {
  width = kDefaultScreenWidth;
  height = kDefaultScreenHeight;
  const char* text = std::getenv("VELMORA_SCREEN");
  if (text == nullptr || *text == '\0') return;
  std::string_view v(text);
  const size_t x = v.find_first_of("xX");
  int w = 0, h = 0;
  if (x == std::string_view::npos || !parse_screen_side(v.substr(0, x), w) ||
      !parse_screen_side(v.substr(x + 1), h)) {
    std::fprintf(stderr, "VELMORA_SCREEN: '%s' is not WIDTHxHEIGHT (each 1 to %d); using %dx%d\n",
                 text, kMaxScreenSide, width, height);
    return;
  }
  width = w;
  height = h;
}

void report_input(Window& top, UINT message, int a, int b) {
  if (const InputHook& h = input_hook(); h.input) h.input(top.hwnd(), message, a, b);
}

class WebBackend final : public Backend {
 public:
  const char* name() const override { return "web"; }

  bool open(std::string& error) override {
    read_screen(screen_width_, screen_height_);
    set_virtual_pointer(POINT{screen_width_ / 2, screen_height_ / 2});
    display_ = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, nullptr, nullptr)) {
      error = "no WebGL display";
      return false;
    }
    // The canvas is opaque and not antialiased; depth and stencil as on the
    // other backends.
    const EGLint attributes[] = {EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8,
                                 EGL_ALPHA_SIZE, 0, EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8,
                                 EGL_SAMPLE_BUFFERS, 0, EGL_NONE};
    EGLint count = 0;
    if (!eglChooseConfig(display_, attributes, &config_, 1, &count) || count < 1) {
      error = "no WebGL configuration";
      return false;
    }
    // (The default glyphs are not made ahead: the page has one thread.)
    vlmr_web_open(screen_width_, screen_height_);
    return true;
  }

  void screen_size(int& width, int& height) override {
    width = screen_width_;
    height = screen_height_;
  }

  void window_created(Window&) override {}
  void window_destroyed(Window& w) override {
    if (&w == canvas_window_) canvas_window_ = nullptr;
    if (children_.erase(w.handle) != 0) vlmr_web_forget_child(static_cast<int>(w.handle));
  }
  void window_moved(Window& w) override {
    if (&w == canvas_window_) size_canvas(w);
    show_children();
  }
  void window_shown(Window&) override { show_children(); }
  void window_titled(Window&) override {}
  void window_shaped(Window& w) override {
    if (w.is_child()) show_children();
  }
  void window_painted(Window& w) override {
    if (w.is_child()) show_children();
  }

  void pump() override {
    int fields[6];
    char code[64];
    while (vlmr_web_next_event(fields, code, sizeof code)) dispatch(fields, code);
  }

  void wait(int timeout_ms) override { vlmr_web_wait_event(timeout_ms); }

  int choose_pixel_format(const PIXELFORMATDESCRIPTOR&) override { return 1; }

  // The first window given a pixel format is the canvas; there is one.
  bool set_pixel_format(Window& w, int format) override {
    if (format != 1) return false;
    if (&w == canvas_window_) return true;
    if (canvas_window_ != nullptr) {
      std::fprintf(stderr, "velmora: web: the page has one canvas, already the window's of "
                           "another window\n");
      return false;
    }
    if (surface_ == EGL_NO_SURFACE) {
      surface_ = eglCreateWindowSurface(display_, config_, 0, nullptr);
      if (surface_ == EGL_NO_SURFACE) {
        std::fprintf(stderr, "velmora: web: cannot make the canvas a GL surface\n");
        return false;
      }
    }
    canvas_window_ = &w;
    w.native = this;
    size_canvas(w);
    return true;
  }

  void* create_context(Window& w) override {
    if (&w != canvas_window_) return nullptr;
    if (context_ != EGL_NO_CONTEXT) {
      std::fprintf(stderr, "velmora: web: the page has one WebGL context, already made\n");
      return nullptr;
    }
    const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, 3, EGL_NONE};
    context_ = eglCreateContext(display_, config_, EGL_NO_CONTEXT, version);
    if (context_ == EGL_NO_CONTEXT) {
      std::fprintf(stderr, "velmora: web: cannot create a WebGL 2 context\n");
      return nullptr;
    }
    bound_before_ = false;
    return context_;
  }

  bool make_current(Window* w, void* context) override {
    if (w == nullptr || context == nullptr) {
      return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT) == EGL_TRUE;
    }
    if (w != canvas_window_ || context != context_) return false;
    if (!eglMakeCurrent(display_, surface_, surface_, context_)) return false;
    if (!bound_before_) {
      // A context first bound to a window starts with that window's viewport.
      bound_before_ = true;
      const RECT r = w->client_rect();
      glViewport(0, 0, r.right - r.left, r.bottom - r.top);
      glScissor(0, 0, r.right - r.left, r.bottom - r.top);
    }
    return true;
  }

  void delete_context(void* context) override {
    if (context == nullptr || context != context_) return;
    if (eglGetCurrentContext() == context_)
      eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
    vlmr_gl_layer_forget_context(context_);
    context_ = EGL_NO_CONTEXT;
  }

  // The frame goes to the browser when the program yields; presenting waits
  // for the next animation frame, so the program runs at the display's pace.
  bool swap_buffers(Window& w) override {
    if (&w != canvas_window_) return false;
    glFlush();  // the GL layer's last batch goes to WebGL
    vlmr_web_wait_frame();
    return true;
  }

  POINT cursor_pos() override { return virtual_pointer(); }

  // The browser cannot move the pointer: a program that does (the free-look
  // camera) gets the pointer locked to the canvas on its next click, and
  // then the motion as it comes. The move is seen as a mouse move, as a warp
  // of a real pointer would be.
  void set_cursor_pos(int x, int y) override {
    set_virtual_pointer(POINT{x, y});
    vlmr_web_want_pointer_lock();
    if (warping_ || canvas_window_ == nullptr) return;
    warping_ = true;
    const POINT origin = canvas_window_->client_origin();
    deliver_mouse(*canvas_window_, WM_MOUSEMOVE, x - origin.x, y - origin.y, mouse_key_flags());
    warping_ = false;
  }

  void capture_changed(Window*) override {}
  void cursor_changed(Window&, HCURSOR) override {}

  int message_box(HWND, const char* text, const char* caption, UINT) override {
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "Error", text ? text : "");
    std::fflush(stderr);
    vlmr_web_message_box(text ? text : "", caption ? caption : "Error");
    return IDOK;
  }

 private:
  void size_canvas(Window& w) {
    const RECT r = w.client_rect();
    vlmr_web_canvas_size(std::max<int>(r.right, 1), std::max<int>(r.bottom, 1));
  }

  // Every child window of the canvas's window, drawn over the canvas where
  // it stands, with its GDI pixels and cut to its shape.
  void show_children() {
    if (canvas_window_ == nullptr) return;
    const POINT base = canvas_window_->client_origin();
    std::vector<uint8_t> rgba;
    for (Window* child : children_of(canvas_window_->hwnd())) {
      const RECT c = child->client_rect();
      const int width = c.right, height = c.bottom;
      const POINT at = child->client_origin();
      const bool visible = child->visible && width > 0 && height > 0 &&
                           child->surface.size() == static_cast<size_t>(width) * height;
      children_[child->handle] = true;
      if (!visible) {
        vlmr_web_show_child(static_cast<int>(child->handle), 0, 0, 0, 0, nullptr, 0);
        continue;
      }
      rgba.assign(static_cast<size_t>(width) * height * 4, 0);
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          if (child->region != nullptr && !PtInRegion(child->region, x, y)) continue;
          const uint32_t p = child->surface[static_cast<size_t>(y) * width + x];
          uint8_t* out = &rgba[(static_cast<size_t>(y) * width + x) * 4];
          out[0] = static_cast<uint8_t>(p >> 16);
          out[1] = static_cast<uint8_t>(p >> 8);
          out[2] = static_cast<uint8_t>(p);
          out[3] = 255;
        }
      }
      vlmr_web_show_child(static_cast<int>(child->handle), at.x - base.x, at.y - base.y, width,
                          height, rgba.data(), 1);
    }
  }

  Window* input_top() { return canvas_window_ != nullptr ? canvas_window_ : main_window(); }

  void dispatch(const int* f, const char* code) {
    Window* top = input_top();
    if (top == nullptr) return;
    switch (f[0]) {
      case kWebKeyDown:
      case kWebKeyUp: on_key(*top, code, f[0] == kWebKeyDown); break;
      case kWebButtonDown:
      case kWebButtonUp: on_button(*top, f[1], f[2], f[3], f[0] == kWebButtonDown); break;
      case kWebMove: on_move(*top, f[1], f[2], f[3], f[4], f[5] != 0); break;
      case kWebWheel: {
        const POINT p = virtual_pointer();
        const int delta = f[1] > 0 ? 120 : -120;
        post(top->hwnd(), WM_MOUSEWHEEL,
             MAKEWPARAM(static_cast<WORD>(mouse_key_flags()), static_cast<WORD>(delta)),
             MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
        break;
      }
      case kWebBlur:
        // Keys still held when the page loses the focus are released: their
        // releases go elsewhere.
        for (auto [held_code, vk] : std::map<std::string, int>(held_)) on_key(*top, held_code.c_str(), false);
        break;
    }
  }

  bool held_as(int vk, const std::string& except) const {
    for (const auto& [c, v] : held_)
      if (c != except && v == vk) return true;
    return false;
  }

  void on_key(Window& top, const char* code, bool down) {
    const std::string key(code);
    auto held = held_.find(key);
    const bool was_down = held != held_.end();
    int vk = was_down ? held->second : web::virtual_key(code);  // released as it went down
    if (vk == 0) return;
    if (const InputHook& h = input_hook(); h.takes_key && h.takes_key(top.hwnd(), vk, down)) return;
    if (!down && !was_down) return;  // pressed before the page had the focus
    const bool alt_held = held_as(VK_MENU, key);
    if (down) {
      held_[key] = vk;
      set_key_state(vk, true);
    } else {
      held_.erase(key);
      set_key_state(vk, held_as(vk, key));  // the other Shift may still be down
    }
    const KeyMessage m = key_message(vk, down, was_down, alt_held);
    report_input(top, down ? WM_KEYDOWN : WM_KEYUP, vk, 0);
    post(top.hwnd(), m.message, m.wParam, m.lParam);
  }

  void on_button(Window& top, int button, int x, int y, bool down) {
    struct Button {
      int dom;
      int vk;
      UINT down, up;
    };
    static constexpr Button kButtons[] = {{0, VK_LBUTTON, WM_LBUTTONDOWN, WM_LBUTTONUP},
                                          {1, VK_MBUTTON, WM_MBUTTONDOWN, WM_MBUTTONUP},
                                          {2, VK_RBUTTON, WM_RBUTTONDOWN, WM_RBUTTONUP}};
    for (const Button& b : kButtons) {
      if (b.dom != button) continue;
      const POINT at = place_pointer(top, x, y);
      set_key_state(b.vk, down);
      report_input(top, down ? b.down : b.up, at.x, at.y);
      deliver_mouse(top, down ? b.down : b.up, at.x, at.y, mouse_key_flags());
      return;
    }
  }

  void on_move(Window& top, int x, int y, int dx, int dy, bool locked) {
    POINT at;
    if (locked) {
      // The pointer is locked: it moves by the motion from where it is.
      const POINT origin = top.client_origin();
      const POINT p = virtual_pointer();
      at = POINT{p.x - origin.x + dx, p.y - origin.y + dy};
      set_virtual_pointer(POINT{origin.x + at.x, origin.y + at.y});
    } else {
      at = place_pointer(top, x, y);
    }
    report_input(top, WM_MOUSEMOVE, at.x, at.y);
    deliver_mouse(top, WM_MOUSEMOVE, at.x, at.y, mouse_key_flags());
  }

  // The pointer at a canvas point, as the client point of the top window.
  POINT place_pointer(Window& top, int x, int y) {
    const POINT origin = top.client_origin();
    set_virtual_pointer(POINT{origin.x + x, origin.y + y});
    return POINT{x, y};
  }

  int screen_width_ = kDefaultScreenWidth;
  int screen_height_ = kDefaultScreenHeight;
  EGLDisplay display_ = EGL_NO_DISPLAY;
  EGLConfig config_ = nullptr;
  EGLSurface surface_ = EGL_NO_SURFACE;
  EGLContext context_ = EGL_NO_CONTEXT;
  bool bound_before_ = false;
  Window* canvas_window_ = nullptr;
  std::map<uintptr_t, bool> children_;    // child windows shown over the canvas
  std::map<std::string, int> held_;       // keys down, by DOM code, as the virtual key
  bool warping_ = false;
};

}  // namespace

std::unique_ptr<Backend> make_web_backend() { return std::make_unique<WebBackend>(); }

}  // namespace vlmr
