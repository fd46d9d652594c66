// Fills the ES entry-point table through EGL.
#define EGL_NO_X11
#include <EGL/egl.h>

#include "es_api.h"

namespace vlmr::gl {

// Each expansion asks eglGetProcAddress for "gl" plus the entry's name, e.g. "glBindBuffer", in
// list order. It returns false at the first null, leaving the later members null.
bool EsApi::load(const char** missing) {
#define VLMR_ES_LOAD(type, name)                                                  \
  name = reinterpret_cast<type>(eglGetProcAddress("gl" #name));                   \
  if (name == nullptr) {                                                          \
    if (missing) *missing = "gl" #name;                                           \
    return false;                                                                 \
  }
  VLMR_ES_FUNCTIONS(VLMR_ES_LOAD)
#undef VLMR_ES_LOAD
  return true;
}

}  // namespace vlmr::gl
