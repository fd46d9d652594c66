// Capabilities and the per-fragment state: what ES has itself (depth,
// stencil, blend, cull, scissor) is set in ES at once; the rest (lighting,
// texturing, alpha test, clip planes, line and point sizes, polygon modes)
// the layer keeps and hands its generated programs.
#include <cmath>

#include "layer_state.h"
#include "list_record.h"

namespace vlmr::gl {

// Defined elsewhere; set_capability calls it while GL_COLOR_MATERIAL is still on, just before
// turning it off and just after turning it on, so it always runs with the flag set.
void settle_color_material(State& S);

namespace {

// The flag a capability sets, or nullptr for one the layer does not cover.
// `es_cap` is set when ES has the capability too.
bool* capability(State& S, GLenum cap, GLenum* es_cap, uint8_t** bits, uint8_t* bit) {
  *es_cap = 0;
  *bits = nullptr;
  // Static, so one flag is shared by every State; it only lets GL_AUTO_NORMAL be enabled, disabled
  // and queried without an error.
  static bool ignored_smooth = false;
  // Per-light switches live as bits of one byte: the returned nullptr with `bits` set is how
  // callers tell a bit capability from an unknown one. For example, GL_LIGHT3 sets bit 1 << 3 = 8
  // of lights_on; kLights of 8 fits the byte.
  if (cap >= GL_LIGHT0 && cap < GL_LIGHT0 + kLights) {
    *bits = &S.lighting.lights_on;
    *bit = static_cast<uint8_t>(1 << (cap - GL_LIGHT0));
    return nullptr;
  }
  // Same scheme for the six clip planes, bits 0 to 5 of clip_on.
  if (cap >= GL_CLIP_PLANE0 && cap < GL_CLIP_PLANE0 + kClipPlanes) {
    *bits = &S.transform.clip_on;
    *bit = static_cast<uint8_t>(1 << (cap - GL_CLIP_PLANE0));
    return nullptr;
  }
  // GL_TEXTURE_GEN_S, T, R and Q are consecutive enums, so R maps to bit 2 of gen_on.
  if (cap >= GL_TEXTURE_GEN_S && cap <= GL_TEXTURE_GEN_Q) {
    *bits = &S.texturing.gen_on;
    *bit = static_cast<uint8_t>(1 << (cap - GL_TEXTURE_GEN_S));
    return nullptr;
  }
  // Only the first six cases fill `es_cap`, so only they are forwarded to ES; the rest are read by
  // the layer when it builds programs or assembles primitives.
  switch (cap) {
    case GL_DEPTH_TEST: *es_cap = cap; return &S.depth.test;
    case GL_STENCIL_TEST: *es_cap = cap; return &S.stencil.test;
    case GL_BLEND: *es_cap = cap; return &S.color.blend;
    case GL_CULL_FACE: *es_cap = cap; return &S.polygon.cull;
    case GL_SCISSOR_TEST: *es_cap = cap; return &S.scissor.test;
    case GL_DITHER: *es_cap = cap; return &S.color.dither;
    case GL_LIGHTING: return &S.lighting.enabled;
    case GL_COLOR_MATERIAL: return &S.lighting.color_material;
    case GL_NORMALIZE: return &S.transform.normalize;
    case GL_RESCALE_NORMAL: return &S.transform.rescale;
    case GL_TEXTURE_2D: return &S.texturing.enabled_2d;
    case GL_ALPHA_TEST: return &S.color.alpha_test;
    case GL_LINE_SMOOTH: return &S.raster.line_smooth;
    case GL_POINT_SMOOTH: return &S.raster.point_smooth;
    case GL_POLYGON_SMOOTH: return &S.polygon.smooth;
    // Evaluators are outside the layer; their normal switch is only kept.
    case GL_AUTO_NORMAL: return &ignored_smooth;
    // Both outputs stay null here, which callers report as GL_INVALID_ENUM.
    default: return nullptr;
  }
}

void set_capability(GLenum cap, bool on) {
  VLMR_STATE_OR_RETURN();
  VLMR_RECORD(set_capability(cap, on));
  VLMR_OUTSIDE_BEGIN();
  GLenum es_cap;
  uint8_t* bits;
  uint8_t bit = 0;
  bool* flag = capability(S, cap, &es_cap, &bits, &bit);
  // Unknown capability: neither a flag nor a bit was found.
  if (flag == nullptr && bits == nullptr) return S.set_error(GL_INVALID_ENUM);
  const bool was = flag ? *flag : (*bits & bit) != 0;
  // A call that changes nothing returns before flushing, so redundant enables do not split the
  // batch into extra draws.
  if (was == on) return;
  // Vertices already batched were assembled under the old state and must be drawn with it before
  // the change.
  S.flush();
  if (cap == GL_COLOR_MATERIAL && !on) settle_color_material(S);
  if (flag) *flag = on;
  else *bits = static_cast<uint8_t>(on ? (*bits | bit) : (*bits & ~bit));
  if (cap == GL_COLOR_MATERIAL && on) settle_color_material(S);
  // Picks ES Enable or Disable by `on`; layer-only capabilities have `es_cap` 0 and skip this.
  if (es_cap) (on ? S.es.Enable : S.es.Disable)(es_cap);
}

// GL_NEVER through GL_ALWAYS are eight consecutive enums, so a range test covers all comparison
// functions.
bool compare_func(GLenum f) { return f >= GL_NEVER && f <= GL_ALWAYS; }

// The six shared factors are valid on either side; DST_COLOR, ONE_MINUS_DST_COLOR and
// SRC_ALPHA_SATURATE only as the source (`source` true), SRC_COLOR and ONE_MINUS_SRC_COLOR only as
// the destination.
bool blend_factor(GLenum f, bool source) {
  switch (f) {
    case GL_ZERO: case GL_ONE: case GL_SRC_ALPHA: case GL_ONE_MINUS_SRC_ALPHA: case GL_DST_ALPHA:
    case GL_ONE_MINUS_DST_ALPHA:
      return true;
    case GL_DST_COLOR: case GL_ONE_MINUS_DST_COLOR: case GL_SRC_ALPHA_SATURATE: return source;
    case GL_SRC_COLOR: case GL_ONE_MINUS_SRC_COLOR: return !source;
    default: return false;
  }
}

// Only the six GL 1.1 operations are accepted; anything else is GL_INVALID_ENUM in glStencilOp.
bool stencil_op(GLenum op) {
  return op == GL_KEEP || op == GL_ZERO || op == GL_REPLACE || op == GL_INCR || op == GL_DECR ||
         op == GL_INVERT;
}

}  // namespace

// Returns false with `known` false for a capability capability() does not cover; for bit
// capabilities tests the single bit in its byte.
bool is_enabled(State& S, GLenum cap, bool* known) {
  GLenum es_cap;
  uint8_t* bits;
  uint8_t bit = 0;
  bool* flag = capability(S, cap, &es_cap, &bits, &bit);
  *known = flag != nullptr || bits != nullptr;
  if (flag) return *flag;
  return bits && (*bits & bit) != 0;
}

}  // namespace vlmr::gl

using namespace vlmr::gl;

extern "C" {

void glEnable(GLenum cap) { set_capability(cap, true); }
void glDisable(GLenum cap) { set_capability(cap, false); }

GLboolean glIsEnabled(GLenum cap) {
  VLMR_STATE_OR_RETURN(GL_FALSE);
  VLMR_OUTSIDE_BEGIN(GL_FALSE);
  bool known = false;
  const bool on = is_enabled(S, cap, &known);
  // An unknown capability records the error and still answers GL_FALSE.
  if (!known) S.set_error(GL_INVALID_ENUM);
  return on ? GL_TRUE : GL_FALSE;
}

void glDepthFunc(GLenum func) {
  VLMR_STATE_OR_RETURN();
  VLMR_RECORD(glDepthFunc(func));
  VLMR_OUTSIDE_BEGIN();
  // Validation comes before the flush so a rejected call leaves the batch and state untouched; the
  // other setters below follow the same order.
  if (!compare_func(func)) return S.set_error(GL_INVALID_ENUM);
  S.flush();
  S.depth.func = func;
  S.es.DepthFunc(func);
}

void glDepthMask(GLboolean on) {
  VLMR_STATE_OR_RETURN();
  VLMR_RECORD(glDepthMask(on));
  VLMR_OUTSIDE_BEGIN();
  S.flush();
  S.depth.mask = on != GL_FALSE;
  S.es.DepthMask(on);
}

void glClearDepth(GLdouble depth) {
  VLMR_STATE_OR_RETURN();
  VLMR_RECORD(glClearDepth(depth));
  VLMR_OUTSIDE_BEGIN();
  // Clamped to [0, 1]: 1.5 becomes 1, -2 becomes 0. No flush is needed: the value only matters to
  // glClear, which flushes first.
  S.depth.clear = depth < 0 ? 0 : depth > 1 ? 1 : depth;
  S.es.ClearDepthf(static_cast<float>(S.depth.clear));
}

void glClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a) {
  VLMR_STATE_OR_RETURN();
  VLMR_RECORD(glClearColor(r, g, b, a));
  VLMR_OUTSIDE_BEGIN();
  auto clamp = [](float v) { return v < 0 ? 0.0f : v > 1 ? 1.0f : v; };
  S.color.clear = {clamp(r), clamp(g), clamp(b), clamp(a)};
  S.es.ClearColor(S.color.clear[0], S.color.clear[1], S.color.clear[2], S.color.clear[3]);
}

void glClearStencil(GLint s) {
  VLMR_STATE_OR_RETURN();
  VLMR_RECORD(glClearStencil(s));
  VLMR_OUTSIDE_BEGIN();
  S.stencil.clear = s;
  S.es.ClearStencil(s);
}

void glClear(GLbitfield mask) {
  VLMR_STATE_OR_RETURN();
  VLMR_RECORD(glClear(mask));
  VLMR_OUTSIDE_BEGIN();
  const GLbitfield known =
      GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_ACCUM_BUFFER_BIT;
  // Any bit outside the four known ones rejects the whole call, e.g. a mask of 0x1.
  if (mask & ~known) return S.set_error(GL_INVALID_VALUE);
  S.flush();
  // There is no accumulation buffer: clearing it does nothing, as on a
  // visual without one.
  S.es.Clear(mask & ~GL_ACCUM_BUFFER_BIT);
}

void glColorMask(GLboolean r, GLboolean g, GLboolean b, GLboolean a) {
  VLMR_STATE_OR_RETURN();
  VLMR_RECORD(glColorMask(r, g, b, a));
  VLMR_OUTSIDE_BEGIN();
  S.flush();
  // GLboolean is kept as bool per channel for the attribute stack; ES still gets the raw values.
  S.color.mask = {r != 0, g != 0, b != 0, a != 0};
  S.es.ColorMask(r, g, b, a);
}

void glStencilFunc(GLenum func, GLint ref, GLuint mask) {
  VLMR_STATE_OR_RETURN();
  VLMR_RECORD(glStencilFunc(func, ref, mask));
  VLMR_OUTSIDE_BEGIN();
  if (!compare_func(func)) return S.set_error(GL_INVALID_ENUM);
  S.flush();
  S.stencil.func = func;
  S.stencil.ref = ref;
  // The comparison mask; the write mask is separate and set by glStencilMask.
  S.stencil.value_mask = mask;
  S.es.StencilFunc(func, ref, mask);
}

void glStencilOp(GLenum fail, GLenum zfail, GLenum zpass) {
  VLMR_STATE_OR_RETURN();
  VLMR_RECORD(glStencilOp(fail, zfail, zpass));
  VLMR_OUTSIDE_BEGIN();
  if (!stencil_op(fail) || !stencil_op(zfail) || !stencil_op(zpass))
    return S.set_error(GL_INVALID_ENUM);
  S.flush();
  S.stencil.fail = fail;
  S.stencil.zfail = zfail;
  S.stencil.zpass = zpass;
  S.es.StencilOp(fail, zfail, zpass);
}

void glStencilMask(GLuint mask) {
  VLMR_STATE_OR_RETURN();
  VLMR_RECORD(glStencilMask(mask));
  VLMR_OUTSIDE_BEGIN();
  S.flush();
  S.stencil.write_mask = mask;
  S.es.StencilMask(mask);
}

void glBlendFunc(GLenum src, GLenum dst) {
  VLMR_STATE_OR_RETURN();
  VLMR_RECORD(glBlendFunc(src, dst));
  VLMR_OUTSIDE_BEGIN();
  // Each factor is checked for its own side, so glBlendFunc(GL_SRC_COLOR, GL_ZERO) fails on the
  // source.
  if (!blend_factor(src, true) || !blend_factor(dst, false)) return S.set_error(GL_INVALID_ENUM);
  S.flush();
  S.color.blend_src = src;
  S.color.blend_dst = dst;
  S.es.BlendFunc(src, dst);
}

void glAlphaFunc(GLenum func, GLclampf ref) {
  VLMR_STATE_OR_RETURN();
  VLMR_RECORD(glAlphaFunc(func, ref));
  VLMR_OUTSIDE_BEGIN();
  if (!compare_func(func)) return S.set_error(GL_INVALID_ENUM);
  S.flush();
  S.color.alpha_func = func;
  // Clamped to [0, 1] and kept only in the layer; there is no ES call, alpha testing being part of
  // the generated programs.
  S.color.alpha_ref = ref < 0 ? 0 : ref > 1 ? 1 : ref;
}

void glCullFace(GLenum face) {
  VLMR_STATE_OR_RETURN();
  VLMR_RECORD(glCullFace(face));
  VLMR_OUTSIDE_BEGIN();
  if (face != GL_FRONT && face != GL_BACK && face != GL_FRONT_AND_BACK)
    return S.set_error(GL_INVALID_ENUM);
  S.flush();
  S.polygon.cull_face = face;
  S.es.CullFace(face);
}

void glFrontFace(GLenum mode) {
  VLMR_STATE_OR_RETURN();
  VLMR_RECORD(glFrontFace(mode));
  VLMR_OUTSIDE_BEGIN();
  if (mode != GL_CW && mode != GL_CCW) return S.set_error(GL_INVALID_ENUM);
  S.flush();
  S.polygon.front_face = mode;
  S.es.FrontFace(mode);
}

void glPolygonMode(GLenum face, GLenum mode) {
  VLMR_STATE_OR_RETURN();
  VLMR_RECORD(glPolygonMode(face, mode));
  VLMR_OUTSIDE_BEGIN();
  if (face != GL_FRONT && face != GL_BACK && face != GL_FRONT_AND_BACK)
    return S.set_error(GL_INVALID_ENUM);
  if (mode != GL_POINT && mode != GL_LINE && mode != GL_FILL) return S.set_error(GL_INVALID_ENUM);
  // GL_FRONT_AND_BACK passes both tests and sets both modes. No flush or ES call: the modes are
  // read by emit_polygon at glEnd, and vertices already batched are already expanded.
  if (face != GL_BACK) S.polygon.mode_front = mode;
  if (face != GL_FRONT) S.polygon.mode_back = mode;
}

void glScissor(GLint x, GLint y, GLsizei width, GLsizei height) {
  VLMR_STATE_OR_RETURN();
  VLMR_RECORD(glScissor(x, y, width, height));
  VLMR_OUTSIDE_BEGIN();
  // Zero width or height is allowed; only negative sizes are rejected.
  if (width < 0 || height < 0) return S.set_error(GL_INVALID_VALUE);
  S.flush();
  S.scissor.x = x;
  S.scissor.y = y;
  S.scissor.width = width;
  S.scissor.height = height;
  S.es.Scissor(x, y, width, height);
}

void glLineWidth(GLfloat width) {
  VLMR_STATE_OR_RETURN();
  VLMR_RECORD(glLineWidth(width));
  VLMR_OUTSIDE_BEGIN();
  // Written as !(width > 0) so zero, negatives and NaN are all rejected.
  if (!(width > 0)) return S.set_error(GL_INVALID_VALUE);
  S.flush();
  // Kept only in the layer; immediate mode reads it to choose between plain and widened lines.
  S.raster.line_width = width;
}

void glPointSize(GLfloat size) {
  VLMR_STATE_OR_RETURN();
  VLMR_RECORD(glPointSize(size));
  VLMR_OUTSIDE_BEGIN();
  if (!(size > 0)) return S.set_error(GL_INVALID_VALUE);
  S.flush();
  S.raster.point_size = size;
}

void glHint(GLenum target, GLenum mode) {
  VLMR_STATE_OR_RETURN();
  VLMR_RECORD(glHint(target, mode));
  VLMR_OUTSIDE_BEGIN();
  // The mode is checked first, so a bad mode is reported even when the target is valid.
  if (mode != GL_FASTEST && mode != GL_NICEST && mode != GL_DONT_CARE)
    return S.set_error(GL_INVALID_ENUM);
  switch (target) {
    case GL_PERSPECTIVE_CORRECTION_HINT: S.hints.perspective = mode; break;
    case GL_POINT_SMOOTH_HINT: S.hints.point = mode; break;
    case GL_LINE_SMOOTH_HINT: S.hints.line = mode; break;
    case GL_POLYGON_SMOOTH_HINT: S.hints.polygon = mode; break;
    case GL_FOG_HINT: S.hints.fog = mode; break;
    default: S.set_error(GL_INVALID_ENUM);
  }
}

void glClipPlane(GLenum plane, const GLdouble* equation) {
  VLMR_STATE_OR_RETURN();
  VLMR_OUTSIDE_BEGIN();
  if (plane < GL_CLIP_PLANE0 || plane >= GL_CLIP_PLANE0 + kClipPlanes)
    return S.set_error(GL_INVALID_ENUM);
  S.flush();
  // Into eye coordinates by the inverse of the modelview matrix.
  const Matrix4 inv = S.modelview.back().inverse();
  Vec4& e = S.transform.clip_planes[plane - GL_CLIP_PLANE0];
  for (int k = 0; k < 4; ++k)
    e[k] = static_cast<float>(equation[0] * inv(0, k) + equation[1] * inv(1, k) +
                              equation[2] * inv(2, k) + equation[3] * inv(3, k));
}

void glGetClipPlane(GLenum plane, GLdouble* equation) {
  VLMR_STATE_OR_RETURN();
  VLMR_OUTSIDE_BEGIN();
  if (plane < GL_CLIP_PLANE0 || plane >= GL_CLIP_PLANE0 + kClipPlanes)
    return S.set_error(GL_INVALID_ENUM);
  // Returns the stored eye-space plane, widened back to double.
  for (int k = 0; k < 4; ++k) equation[k] = S.transform.clip_planes[plane - GL_CLIP_PLANE0][k];
}

void glDrawBuffer(GLenum buffer) {
  VLMR_STATE_OR_RETURN();
  VLMR_RECORD(glDrawBuffer(buffer));
  VLMR_OUTSIDE_BEGIN();
  if (buffer != GL_BACK && buffer != GL_FRONT && buffer != GL_FRONT_AND_BACK)
    return S.set_error(GL_INVALID_ENUM);
  // Only stored; nothing is sent to ES.
  S.color.draw_buffer = buffer;
}

void glFlush() {
  VLMR_STATE_OR_RETURN();
  VLMR_OUTSIDE_BEGIN();
  // Pending batched vertices are drawn first so ES has them before it is asked to flush or finish.
  S.flush();
  S.es.Flush();
}

void glFinish() {
  VLMR_STATE_OR_RETURN();
  VLMR_OUTSIDE_BEGIN();
  S.flush();
  S.es.Finish();
}

}  // extern "C"
