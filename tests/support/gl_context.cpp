/*
 * Gives tests an offscreen OpenGL context, or an OpenGL ES 3 one with VLMR_GL_ES3, on Mesa's
 * surfaceless EGL platform, drawing into a pbuffer of the requested size. Each GlContext
 * initializes the shared display, picks an RGBA8 config with 24-bit depth and 8-bit stencil, then
 * creates the surface and context and makes them current. Any failed step throws with the EGL
 * error code after undoing what was built. release tears down in reverse order and terminates the
 * display only when the last context goes; in the ES3 build every current-context change is
 * mirrored to the GL layer.
 */
#include "gl_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#ifdef VLMR_GL_ES3
#include "vlmr_gl_layer.h"
#endif

#include <cstdio>
#include <stdexcept>
#include <string>

namespace vlmr_test {
namespace {

[[noreturn]] void fail(const char* step) {
  char code[16];
  // eglGetError returns the last EGL failure on this thread, printed as four hex digits.
  snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(eglGetError()));
  throw std::runtime_error(std::string("GlContext: ") + step + " failed (EGL error " + code + ")");
}

// The surfaceless display is shared by all contexts; it is terminated when
// the last one goes.
int open_contexts = 0;

EGLDisplay surfaceless_display() {
  // eglGetPlatformDisplayEXT is an extension entry point, so it is looked up at run time.
  auto get_display = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
      eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!get_display) fail("eglGetProcAddress(eglGetPlatformDisplayEXT)");
  EGLDisplay display = get_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY) fail("eglGetPlatformDisplayEXT(surfaceless)");
  // For the same platform and display the same handle comes back, and initializing it again is
  // allowed, so every context repeats these steps.
  if (!eglInitialize(display, nullptr, nullptr)) fail("eglInitialize");
  return display;
}

}  // namespace

GlContext::GlContext(int width, int height) : width_(width), height_(height) {
  EGLDisplay display = surfaceless_display();
  display_ = display;
  // Counted before the try, so the release in the catch, which decrements, keeps the count
  // balanced.
  ++open_contexts;
  try {
#ifdef VLMR_GL_ES3
    // Built over the GL layer: an OpenGL ES 3 context for it to draw on.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) fail("eglBindAPI(EGL_OPENGL_ES_API)");
    const EGLint renderable = EGL_OPENGL_ES3_BIT;
    const EGLint context_attribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
#else
    if (!eglBindAPI(EGL_OPENGL_API)) fail("eglBindAPI(EGL_OPENGL_API)");
    const EGLint renderable = EGL_OPENGL_BIT;
    const EGLint* context_attribs = nullptr;
#endif
    const EGLint config_attribs[] = {
        EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, renderable,
        EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
        EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint found = 0;
    if (!eglChooseConfig(display, config_attribs, &config, 1, &found) || found < 1)
      fail("eglChooseConfig(RGBA8, depth 24, stencil 8, pbuffer)");
    const EGLint surface_attribs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    surface_ = eglCreatePbufferSurface(display, config, surface_attribs);
    if (surface_ == EGL_NO_SURFACE) fail("eglCreatePbufferSurface");
    context_ = eglCreateContext(display, config, EGL_NO_CONTEXT, context_attribs);
    if (context_ == EGL_NO_CONTEXT) fail("eglCreateContext");
    if (!eglMakeCurrent(display, surface_, surface_, context_)) fail("eglMakeCurrent");
#ifdef VLMR_GL_ES3
    vlmr_gl_layer_make_current(context_);
#endif
  } catch (...) {
    // release skips a null context or surface, so it can undo a partly built one.
    release();
    throw;
  }
}

GlContext::~GlContext() { release(); }

void GlContext::make_current() {
#ifdef VLMR_GL_ES3
  eglBindAPI(EGL_OPENGL_ES_API);
#endif
  if (!eglMakeCurrent(display_, surface_, surface_, context_)) fail("eglMakeCurrent");
#ifdef VLMR_GL_ES3
  vlmr_gl_layer_make_current(context_);
#endif
}

void GlContext::release() {
  // A null display_ marks a context already released, making a second call a no-op.
  if (!display_) return;
#ifdef VLMR_GL_ES3
  // Pending commands are flushed while the context is still current, before it is destroyed.
  if (eglGetCurrentContext() == context_) glFlush();
#endif
  // The context is released from this thread first; EGL defers destroying a context that is still
  // current.
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
#ifdef VLMR_GL_ES3
  vlmr_gl_layer_make_current(nullptr);
#endif
  if (context_) eglDestroyContext(display_, context_);
#ifdef VLMR_GL_ES3
  if (context_) vlmr_gl_layer_forget_context(context_);
#endif
  if (surface_) eglDestroySurface(display_, surface_);
  context_ = surface_ = nullptr;
  // eglTerminate is not reference-counted, hence open_contexts.
  if (--open_contexts == 0) eglTerminate(display_);
  display_ = nullptr;
}

std::vector<uint8_t> GlContext::read_pixels() const {
  // Sized in size_t before multiplying; 640 by 480 gives 1,228,800 bytes.
  std::vector<uint8_t> rgba(static_cast<size_t>(width_) * height_ * 4);
  // Tightly packed rows whatever the test set; its pixel-store state is kept.
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glPixelStorei(GL_PACK_SKIP_ROWS, 0);
  glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
  // OpenGL returns rows bottom-up, so row 0 of the vector is the image's bottom row.
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glPopClientAttrib();
  return rgba;
}

}  // namespace vlmr_test
