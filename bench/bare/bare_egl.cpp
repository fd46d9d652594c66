// The floor for the headless backend: the least a program can do to show
// frames with OpenGL through EGL on Mesa's surfaceless platform. It opens the
// display, makes a 1024x768 RGBA8/depth 24/stencil 8 pbuffer and a
// compatibility context (as the headless backend does), then per frame
// clears, draws one triangle and presents; it reads the last frame back and
// tears everything down. Frames in flight are bounded the way a real swap
// bounds them: each frame waits for the one before it (glFinish every other
// frame would be the cruder way). The first frame presented is marked for a
// watching runner (VELMORA_FIRST_FRAME_FD), as the library's SwapBuffers marks it,
// and with VELMORA_TIMING its start-up phases are written as the programs write theirs.
//   bare_egl [FRAMES]   (1 by default)
#define EGL_NO_X11
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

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
  auto get_platform_display = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
      eglGetProcAddress("eglGetPlatformDisplayEXT"));
  EGLDisplay dpy = get_platform_display
                       ? get_platform_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY,
                                              nullptr)
                       : eglGetDisplay(EGL_DEFAULT_DISPLAY);
  EGLint major = 0, minor = 0;
  if (dpy == EGL_NO_DISPLAY || !eglInitialize(dpy, &major, &minor) || !eglBindAPI(EGL_OPENGL_API)) {
    std::fprintf(stderr, "bare_egl: no EGL display\n");
    return 1;
  }
  const EGLint config_attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                      EGL_OPENGL_BIT, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8,
                                      EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_DEPTH_SIZE, 24,
                                      EGL_STENCIL_SIZE, 8, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (!eglChooseConfig(dpy, config_attributes, &config, 1, &count) || count < 1) {
    std::fprintf(stderr, "bare_egl: no EGL configuration\n");
    return 1;
  }
  const EGLint size[] = {EGL_WIDTH, 1024, EGL_HEIGHT, 768, EGL_NONE};
  EGLSurface surface = eglCreatePbufferSurface(dpy, config, size);
  const EGLint compatibility[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                  EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
  EGLContext context = eglCreateContext(dpy, config, EGL_NO_CONTEXT, compatibility);
  if (surface == EGL_NO_SURFACE || context == EGL_NO_CONTEXT ||
      !eglMakeCurrent(dpy, surface, surface, context)) {
    std::fprintf(stderr, "bare_egl: no surface or context\n");
    return 1;
  }
  auto create_sync = reinterpret_cast<PFNEGLCREATESYNCKHRPROC>(eglGetProcAddress("eglCreateSyncKHR"));
  auto wait_sync =
      reinterpret_cast<PFNEGLCLIENTWAITSYNCKHRPROC>(eglGetProcAddress("eglClientWaitSyncKHR"));
  auto destroy_sync =
      reinterpret_cast<PFNEGLDESTROYSYNCKHRPROC>(eglGetProcAddress("eglDestroySyncKHR"));

  glViewport(0, 0, 1024, 768);
  report.mark("window");
  EGLSyncKHR previous = EGL_NO_SYNC_KHR;
  for (long frame = 0; frame < frames; ++frame) {
    draw_bare_frame();
    if (frame == 0) report.mark("first_draw");
    report.present_begins();
    EGLSyncKHR done = create_sync ? create_sync(dpy, EGL_SYNC_FENCE_KHR, nullptr) : EGL_NO_SYNC_KHR;
    glFlush();
    if (previous != EGL_NO_SYNC_KHR) {
      wait_sync(dpy, previous, 0, EGL_FOREVER_KHR);
      destroy_sync(dpy, previous);
    }
    previous = done;
    if (done == EGL_NO_SYNC_KHR) glFinish();
    vlmr::mark_first_frame();
    report.presented(frame + 1, nullptr);
  }
  std::vector<unsigned char> pixels(1024 * 768 * 4);
  glReadPixels(0, 0, 1024, 768, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  if (previous != EGL_NO_SYNC_KHR) destroy_sync(dpy, previous);
  std::printf("frame %ld %u\n", frames, pixels[4 * (384 * 1024 + 512)]);

  eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(dpy, context);
  eglDestroySurface(dpy, surface);
  eglTerminate(dpy);
  eglReleaseThread();
  return 0;
}
