// Entry points of GL 1.1 the layer does not cover, present so a program
// that calls them links: each records GL's error for it and draws nothing.
#include "layer_state.h"

using namespace vlmr::gl;

extern "C" {

// Selection and feedback: only GL_RENDER is had.
GLint glRenderMode(GLenum mode) {
  VLMR_STATE_OR_RETURN(0);
  VLMR_OUTSIDE_BEGIN(0);
  if (mode != GL_RENDER) S.set_error(GL_INVALID_ENUM);
  return 0;
}

void glFeedbackBuffer(GLsizei, GLenum, GLfloat*) {
  VLMR_STATE_OR_RETURN();
  S.set_error(GL_INVALID_ENUM);
}

void glSelectBuffer(GLsizei, GLuint*) {
  VLMR_STATE_OR_RETURN();
  S.set_error(GL_INVALID_ENUM);
}

// The raster position (bitmaps and glDrawPixels) is outside the layer.
void glRasterPos2f(GLfloat, GLfloat) {
  VLMR_STATE_OR_RETURN();
  S.set_error(GL_INVALID_OPERATION);
}

}  // extern "C"
