// Presenting a window's frame at the display's pace. A swap interval of 1
// (VELMORA_SWAP_INTERVAL, 1 by default) goes to GLX through whichever swap
// control extension the display offers; where it offers none (Xvfb with
// software GL), a deadline clock at the screen's refresh rate holds each
// present back instead.
#include "swap_pacing.h"
#include "x11_internal.h"

#include <dlfcn.h>

#include <cstring>

namespace vlmr::x11 {
namespace {

bool has_extension(Conn& c, const char* name) {
  const char* list = glXQueryExtensionsString(c.dpy, c.screen);
  if (list == nullptr) return false;
  const size_t length = std::strlen(name);
  for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += length) {
    const bool starts = p == list || p[-1] == ' ';
    const bool ends = p[length] == '\0' || p[length] == ' ';
    if (starts && ends) return true;
  }
  return false;
}

template <class F>
F glx_function(const char* name) {
  return reinterpret_cast<F>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

// The refresh rate of the screen from RandR, loaded when the system has it
// (it is no dependency of ours), else 60 Hz. Once its extension is queried the
// display keeps RandR's record and close hook until XCloseDisplay, so the
// library stays loaded (RTLD_NODELETE) after the dlclose below.
double refresh_rate(Conn& c) {
  double hz = 60.0;
  void* randr = dlopen("libXrandr.so.2", RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
  if (randr == nullptr) return hz;
  using GetScreenInfo = void* (*)(Display*, XWindow);
  using CurrentRate = short (*)(void*);
  using FreeInfo = void (*)(void*);
  const auto get_info = reinterpret_cast<GetScreenInfo>(dlsym(randr, "XRRGetScreenInfo"));
  const auto rate = reinterpret_cast<CurrentRate>(dlsym(randr, "XRRConfigCurrentRate"));
  const auto free_info = reinterpret_cast<FreeInfo>(dlsym(randr, "XRRFreeScreenConfigInfo"));
  int event_base = 0, error_base = 0;
  using QueryExtension = int (*)(Display*, int*, int*);
  const auto query = reinterpret_cast<QueryExtension>(dlsym(randr, "XRRQueryExtension"));
  if (get_info && rate && free_info && query && query(c.dpy, &event_base, &error_base)) {
    if (void* info = get_info(c.dpy, c.root)) {
      const short current = rate(info);
      if (current >= 20 && current <= 500) hz = current;
      free_info(info);
    }
  }
  dlclose(randr);
  return hz;
}

enum class Control { unknown, ext, mesa, sgi, none };

struct Pacing {
  Control control = Control::unknown;
  int interval = 1;
  double refresh_hz = 60.0;
  GLXDrawable set_for = 0;  // the drawable the GLX interval was last set for
  SwapClock clock;
};

Pacing& pacing(Conn& c) {
  static Pacing p;
  if (p.control == Control::unknown) {
    p.interval = swap_interval(1);
    if (has_extension(c, "GLX_EXT_swap_control"))
      p.control = Control::ext;
    else if (has_extension(c, "GLX_MESA_swap_control"))
      p.control = Control::mesa;
    else if (has_extension(c, "GLX_SGI_swap_control") && p.interval > 0)
      p.control = Control::sgi;  // it cannot turn waiting off
    else {
      p.control = Control::none;
      p.refresh_hz = refresh_rate(c);
    }
  }
  return p;
}

// Hands the interval to GLX for this drawable (EXT names it; MESA and SGI act
// on the current one, which is the window being presented).
void set_glx_interval(Conn& c, Pacing& p, GLXDrawable drawable) {
  if (p.set_for == drawable) return;
  p.set_for = drawable;
  switch (p.control) {
    case Control::ext:
      if (auto f = glx_function<void (*)(Display*, GLXDrawable, int)>("glXSwapIntervalEXT"))
        f(c.dpy, drawable, p.interval);
      break;
    case Control::mesa:
      if (auto f = glx_function<int (*)(unsigned)>("glXSwapIntervalMESA"))
        f(static_cast<unsigned>(p.interval));
      break;
    case Control::sgi:
      if (auto f = glx_function<int (*)(int)>("glXSwapIntervalSGI")) f(p.interval);
      break;
    default:
      break;
  }
}

}  // namespace

void present(Conn& c, XWindow xid) {
  Pacing& p = pacing(c);
  if (p.control == Control::none)
    p.clock.wait(p.refresh_hz, p.interval);
  else
    set_glx_interval(c, p, xid);
  glXSwapBuffers(c.dpy, xid);
}

}  // namespace vlmr::x11
