// The floor for the X11 backend: the least a program can do to show frames
// with OpenGL through GLX. It opens the display, picks a double-buffered
// RGBA8/depth 24/stencil 8 frame buffer configuration, maps an 800x600
// window and waits until it is shown, makes a context current, then per frame
// clears, draws one triangle and swaps; it reads the last frame back and
// tears everything down. The first frame swapped is marked for a watching
// runner (VELMORA_FIRST_FRAME_FD), as the library's SwapBuffers marks it, and
// with VELMORA_TIMING its start-up phases are written as the programs write theirs.
//   bare_glx [FRAMES]   (1 by default; the display comes from DISPLAY)
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include "bare_frame.h"
#include "first_frame_mark.h"
#include "frame_timing.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  vlmr::FrameTiming report;  // VELMORA_TIMING, as the driver keeps it for the programs
  const long frames = argc > 1 ? std::atol(argv[1]) : 1;
  Display* dpy = XOpenDisplay(nullptr);
  if (dpy == nullptr) {
    std::fprintf(stderr, "bare_glx: cannot open the display\n");
    return 1;
  }
  const int screen = DefaultScreen(dpy);
  const int attributes[] = {GLX_X_RENDERABLE, True, GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT,
                            GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_DOUBLEBUFFER, True,
                            GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8,
                            GLX_ALPHA_SIZE, 8, GLX_DEPTH_SIZE, 24, GLX_STENCIL_SIZE, 8, None};
  int count = 0;
  GLXFBConfig* configs = glXChooseFBConfig(dpy, screen, attributes, &count);
  if (configs == nullptr || count < 1) {
    std::fprintf(stderr, "bare_glx: no frame buffer configuration\n");
    return 1;
  }
  const GLXFBConfig config = configs[0];
  XFree(configs);
  XVisualInfo* visual = glXGetVisualFromFBConfig(dpy, config);
  const ::Window root = RootWindow(dpy, screen);
  XSetWindowAttributes wa{};
  wa.colormap = XCreateColormap(dpy, root, visual->visual, AllocNone);
  wa.event_mask = StructureNotifyMask | ExposureMask;
  const ::Window window =
      XCreateWindow(dpy, root, 0, 0, 800, 600, 0, visual->depth, InputOutput, visual->visual,
                    CWColormap | CWEventMask, &wa);
  XStoreName(dpy, window, "bare_glx");
  XMapWindow(dpy, window);
  for (XEvent e;;) {
    XNextEvent(dpy, &e);
    if (e.type == Expose) break;
  }
  GLXContext context = glXCreateNewContext(dpy, config, GLX_RGBA_TYPE, nullptr, True);
  if (context == nullptr || !glXMakeCurrent(dpy, window, context)) {
    std::fprintf(stderr, "bare_glx: no context\n");
    return 1;
  }
  glViewport(0, 0, 800, 600);
  report.mark("window");
  for (long frame = 0; frame < frames; ++frame) {
    draw_bare_frame();
    if (frame == 0) report.mark("first_draw");
    report.present_begins();
    glXSwapBuffers(dpy, window);
    vlmr::mark_first_frame();
    report.presented(frame + 1, nullptr);
    while (XPending(dpy) > 0) {
      XEvent e;
      XNextEvent(dpy, &e);
    }
  }
  std::vector<unsigned char> pixels(800 * 600 * 4);
  glReadBuffer(GL_FRONT);
  glReadPixels(0, 0, 800, 600, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  std::printf("frame %ld %u\n", frames, pixels[4 * (300 * 800 + 400)]);

  glXMakeCurrent(dpy, None, nullptr);
  glXDestroyContext(dpy, context);
  XDestroyWindow(dpy, window);
  XFreeColormap(dpy, wa.colormap);
  XFree(visual);
  XCloseDisplay(dpy);
  return 0;
}
