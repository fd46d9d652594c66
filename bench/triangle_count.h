// Counts the primitives that drawing generates (GL_PRIMITIVES_GENERATED: a
// triangle of a strip, fan or list counts one, and so does a quad), so that
// fonts built by different code can be compared by the geometry they make.
// Needs a current context made with EGL.
#pragma once

#define EGL_NO_X11
#include <EGL/egl.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstddef>

namespace vlmr_bench {

template <class Draw>
size_t primitives_drawn(Draw draw) {
  const auto gen = reinterpret_cast<PFNGLGENQUERIESPROC>(eglGetProcAddress("glGenQueries"));
  const auto begin = reinterpret_cast<PFNGLBEGINQUERYPROC>(eglGetProcAddress("glBeginQuery"));
  const auto end = reinterpret_cast<PFNGLENDQUERYPROC>(eglGetProcAddress("glEndQuery"));
  const auto result =
      reinterpret_cast<PFNGLGETQUERYOBJECTUIVPROC>(eglGetProcAddress("glGetQueryObjectuiv"));
  const auto remove =
      reinterpret_cast<PFNGLDELETEQUERIESPROC>(eglGetProcAddress("glDeleteQueries"));
  if (!gen || !begin || !end || !result || !remove) return 0;
  GLuint query = 0;
  gen(1, &query);
  begin(GL_PRIMITIVES_GENERATED, query);
  draw();
  end(GL_PRIMITIVES_GENERATED);
  GLuint count = 0;
  result(query, GL_QUERY_RESULT, &count);
  remove(1, &query);
  return count;
}

}  // namespace vlmr_bench
