// The matrix stacks: modelview, projection and texture, with GL 1.1's
// products and glViewport/glDepthRange.
#include "layer_state.h"
#include "list_record.h"

using namespace vlmr::gl;

namespace {

// Right-multiplies the top of the current stack (top = top * m), so the transform issued last is
// the first applied to a vertex. The call recorded is multiply with the finished matrix, not the
// entry point that built it.
void multiply(const Matrix4& m) {
  VLMR_STATE_OR_RETURN();
  VLMR_RECORD(multiply(m));
  VLMR_OUTSIDE_BEGIN();
  S.flush();
  auto& top = S.stack().back();
  top = top * m;
}

// Replaces the top of the current stack; like multiply, it is recorded with the matrix already
// built.
void load(const Matrix4& m) {
  VLMR_STATE_OR_RETURN();
  VLMR_RECORD(load(m));
  VLMR_OUTSIDE_BEGIN();
  S.flush();
  S.stack().back() = m;
}

Matrix4 from(const GLfloat* v) {
  Matrix4 m;
  for (int i = 0; i < 16; ++i) m.m[i] = v[i];
  return m;
}
// Reads all 16 values in column-major order, narrowing each double to float.
Matrix4 from(const GLdouble* v) {
  Matrix4 m;
  for (int i = 0; i < 16; ++i) m.m[i] = static_cast<float>(v[i]);
  return m;
}

}  // namespace

extern "C" {

void glMatrixMode(GLenum mode) {
  VLMR_STATE_OR_RETURN();
  VLMR_RECORD(glMatrixMode(mode));
  VLMR_OUTSIDE_BEGIN();
  if (mode != GL_MODELVIEW && mode != GL_PROJECTION && mode != GL_TEXTURE)
    return S.set_error(GL_INVALID_ENUM);
  S.transform.matrix_mode = mode;
}

void glPushMatrix() {
  VLMR_STATE_OR_RETURN();
  VLMR_RECORD(glPushMatrix());
  VLMR_OUTSIDE_BEGIN();
  auto& stack = S.stack();
  // The modelview stack holds up to kMatrixDepth entries, and projection and texture hold up to
  // kOtherMatrixDepth. A push at that size fails and leaves the stack unchanged.
  const size_t depth = S.transform.matrix_mode == GL_MODELVIEW ? kMatrixDepth : kOtherMatrixDepth;
  if (stack.size() >= depth) return S.set_error(GL_STACK_OVERFLOW);
  stack.push_back(stack.back());
}

void glPopMatrix() {
  VLMR_STATE_OR_RETURN();
  VLMR_RECORD(glPopMatrix());
  VLMR_OUTSIDE_BEGIN();
  auto& stack = S.stack();
  // The bottom entry is never popped: a stack of one gives GL_STACK_UNDERFLOW.
  if (stack.size() <= 1) return S.set_error(GL_STACK_UNDERFLOW);
  S.flush();
  stack.pop_back();
}

void glLoadIdentity() { load(Matrix4::identity()); }
void glLoadMatrixf(const GLfloat* m) { load(from(m)); }
void glLoadMatrixd(const GLdouble* m) { load(from(m)); }
void glMultMatrixf(const GLfloat* m) { multiply(from(m)); }
void glMultMatrixd(const GLdouble* m) { multiply(from(m)); }
void glTranslatef(GLfloat x, GLfloat y, GLfloat z) { multiply(Matrix4::translation(x, y, z)); }
void glTranslated(GLdouble x, GLdouble y, GLdouble z) {
  multiply(Matrix4::translation(float(x), float(y), float(z)));
}
void glScalef(GLfloat x, GLfloat y, GLfloat z) { multiply(Matrix4::scaling(x, y, z)); }
void glScaled(GLdouble x, GLdouble y, GLdouble z) {
  multiply(Matrix4::scaling(float(x), float(y), float(z)));
}
void glRotatef(GLfloat a, GLfloat x, GLfloat y, GLfloat z) {
  multiply(Matrix4::rotation(a, x, y, z));
}
void glRotated(GLdouble a, GLdouble x, GLdouble y, GLdouble z) {
  multiply(Matrix4::rotation(float(a), float(x), float(y), float(z)));
}

void glOrtho(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f) {
  VLMR_STATE_OR_RETURN();
  // The argument check runs only when no list is being compiled. It comes before multiply, so a
  // rejected call is neither recorded nor applied.
  if (S.compiling == 0 && (l == r || b == t || n == f)) return S.set_error(GL_INVALID_VALUE);
  multiply(Matrix4::ortho(l, r, b, t, n, f));
}

void glFrustum(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f) {
  VLMR_STATE_OR_RETURN();
  // Perspective needs positive near and far planes. n = 0 is rejected, as is a box of zero width,
  // height or depth.
  if (S.compiling == 0 && (n <= 0 || f <= 0 || l == r || b == t || n == f))
    return S.set_error(GL_INVALID_VALUE);
  multiply(Matrix4::frustum(l, r, b, t, n, f));
}

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  VLMR_STATE_OR_RETURN();
  VLMR_RECORD(glViewport(x, y, width, height));
  VLMR_OUTSIDE_BEGIN();
  // Zero sizes are allowed; only negative ones fail.
  if (width < 0 || height < 0) return S.set_error(GL_INVALID_VALUE);
  S.flush();
  S.viewport.x = x;
  S.viewport.y = y;
  S.viewport.width = width;
  S.viewport.height = height;
  S.es.Viewport(x, y, width, height);
}

void glDepthRange(GLdouble near_value, GLdouble far_value) {
  VLMR_STATE_OR_RETURN();
  VLMR_RECORD(glDepthRange(near_value, far_value));
  VLMR_OUTSIDE_BEGIN();
  S.flush();
  // Both ends are clamped to [0, 1]: 1.5 is stored as 1 and -0.2 as 0, and GL_DEPTH_RANGE returns
  // the clamped values.
  S.viewport.near_value = near_value < 0 ? 0 : near_value > 1 ? 1 : near_value;
  S.viewport.far_value = far_value < 0 ? 0 : far_value > 1 ? 1 : far_value;
  S.es.DepthRangef(static_cast<float>(S.viewport.near_value),
                   static_cast<float>(S.viewport.far_value));
}

}  // extern "C"
