// Where a display list leaves the model-view origin: called on an identity
// model-view, the translation it ends with (a font glyph's list moves the
// origin on by the glyph's advance).
#pragma once

#include "vlmr_platform.h"

#include <array>

namespace vlmr_test {

inline std::array<float, 3> list_advance(GLuint list) {
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glCallList(list);
  GLfloat m[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  glLoadIdentity();
  return {m[12], m[13], m[14]};
}

}  // namespace vlmr_test
