// glGet* for the state the layer keeps, gathered as numbers once and handed
// out in the type asked for.
#include <type_traits>
#include <vector>

#include "layer_state.h"

namespace vlmr::gl {

// Defined outside this file. When no case below matches, values uses its known flag to decide
// whether to accept the pname as an on/off capability.
bool is_enabled(State& S, GLenum cap, bool* known);

namespace {

// All 16 entries, in the stored column-major order.
std::vector<double> matrix(const Matrix4& m) { return {m.m.begin(), m.m.end()}; }
std::vector<double> vec(const Vec4& v) { return {v[0], v[1], v[2], v[3]}; }

// The values of `pname`; `colorish` is set for those that integer queries
// map from [0,1] to the integer range, as GL does.
bool values(State& S, GLenum pname, std::vector<double>& out, bool& colorish) {
  colorish = false;
  const auto& es = S.es;
  // Wraps one GetIntegerv call, starting from 0, as the single value of the query.
  auto es_int = [&](GLenum p) {
    GLint v = 0;
    es.GetIntegerv(p, &v);
    out = {static_cast<double>(v)};
  };
  switch (pname) {
    case GL_MODELVIEW_MATRIX: out = matrix(S.modelview.back()); return true;
    case GL_PROJECTION_MATRIX: out = matrix(S.projection.back()); return true;
    case GL_TEXTURE_MATRIX: out = matrix(S.texture_matrix.back()); return true;
    // Stack sizes count the bottom entry, so an untouched stack reports depth 1.
    case GL_MODELVIEW_STACK_DEPTH: out = {double(S.modelview.size())}; return true;
    case GL_PROJECTION_STACK_DEPTH: out = {double(S.projection.size())}; return true;
    case GL_TEXTURE_STACK_DEPTH: out = {double(S.texture_matrix.size())}; return true;
    case GL_MAX_MODELVIEW_STACK_DEPTH: out = {double(kMatrixDepth)}; return true;
    case GL_MAX_PROJECTION_STACK_DEPTH:
    case GL_MAX_TEXTURE_STACK_DEPTH: out = {double(kOtherMatrixDepth)}; return true;
    case GL_MATRIX_MODE: out = {double(S.transform.matrix_mode)}; return true;
    case GL_VIEWPORT:
      out = {double(S.viewport.x), double(S.viewport.y), double(S.viewport.width),
             double(S.viewport.height)};
      return true;
    // Flagged as colour-like so that integer queries map 1.0 to 2147483647.
    case GL_DEPTH_RANGE: out = {S.viewport.near_value, S.viewport.far_value}; colorish = true; return true;
    case GL_SCISSOR_BOX:
      out = {double(S.scissor.x), double(S.scissor.y), double(S.scissor.width),
             double(S.scissor.height)};
      return true;
    case GL_MAX_VIEWPORT_DIMS: {
      GLint v[2] = {0, 0};
      es.GetIntegerv(GL_MAX_VIEWPORT_DIMS, v);
      out = {double(v[0]), double(v[1])};
      return true;
    }
    case GL_CURRENT_COLOR: out = vec(S.current.color); colorish = true; return true;
    // The normal has three values, which integer queries also map like colours.
    case GL_CURRENT_NORMAL:
      out = {S.current.normal[0], S.current.normal[1], S.current.normal[2]};
      colorish = true;
      return true;
    case GL_CURRENT_TEXTURE_COORDS: out = vec(S.current.texcoord); return true;
    case GL_COLOR_CLEAR_VALUE: out = vec(S.color.clear); colorish = true; return true;
    case GL_DEPTH_CLEAR_VALUE: out = {S.depth.clear}; colorish = true; return true;
    case GL_STENCIL_CLEAR_VALUE: out = {double(S.stencil.clear)}; return true;
    case GL_DEPTH_FUNC: out = {double(S.depth.func)}; return true;
    case GL_DEPTH_WRITEMASK: out = {double(S.depth.mask)}; return true;
    case GL_STENCIL_FUNC: out = {double(S.stencil.func)}; return true;
    case GL_STENCIL_REF: out = {double(S.stencil.ref)}; return true;
    case GL_STENCIL_VALUE_MASK: out = {double(S.stencil.value_mask)}; return true;
    case GL_STENCIL_WRITEMASK: out = {double(S.stencil.write_mask)}; return true;
    case GL_STENCIL_FAIL: out = {double(S.stencil.fail)}; return true;
    case GL_STENCIL_PASS_DEPTH_FAIL: out = {double(S.stencil.zfail)}; return true;
    case GL_STENCIL_PASS_DEPTH_PASS: out = {double(S.stencil.zpass)}; return true;
    case GL_BLEND_SRC: out = {double(S.color.blend_src)}; return true;
    case GL_BLEND_DST: out = {double(S.color.blend_dst)}; return true;
    case GL_ALPHA_TEST_FUNC: out = {double(S.color.alpha_func)}; return true;
    case GL_ALPHA_TEST_REF: out = {S.color.alpha_ref}; colorish = true; return true;
    case GL_COLOR_WRITEMASK:
      out = {double(S.color.mask[0]), double(S.color.mask[1]), double(S.color.mask[2]),
             double(S.color.mask[3])};
      return true;
    case GL_CULL_FACE_MODE: out = {double(S.polygon.cull_face)}; return true;
    case GL_FRONT_FACE: out = {double(S.polygon.front_face)}; return true;
    case GL_POLYGON_MODE: out = {double(S.polygon.mode_front), double(S.polygon.mode_back)}; return true;
    case GL_SHADE_MODEL: out = {double(S.lighting.shade_model)}; return true;
    case GL_LINE_WIDTH: out = {S.raster.line_width}; return true;
    case GL_POINT_SIZE: out = {S.raster.point_size}; return true;
    case GL_ALIASED_POINT_SIZE_RANGE:
    // The lower bound is 1 for both pnames; the upper bound comes from max_point_size.
    case GL_POINT_SIZE_RANGE: out = {1, S.max_point_size}; return true;
    case GL_ALIASED_LINE_WIDTH_RANGE:
    // Line widths report a fixed range of 1 to 255.
    case GL_LINE_WIDTH_RANGE: out = {1, 255}; return true;
    case GL_LIGHT_MODEL_AMBIENT: out = vec(S.lighting.model_ambient); colorish = true; return true;
    case GL_LIGHT_MODEL_LOCAL_VIEWER: out = {double(S.lighting.local_viewer)}; return true;
    case GL_LIGHT_MODEL_TWO_SIDE: out = {double(S.lighting.two_side)}; return true;
    case GL_COLOR_MATERIAL_FACE: out = {double(S.lighting.color_material_face)}; return true;
    case GL_COLOR_MATERIAL_PARAMETER: out = {double(S.lighting.color_material_mode)}; return true;
    case GL_MAX_LIGHTS: out = {double(kLights)}; return true;
    case GL_MAX_CLIP_PLANES: out = {double(kClipPlanes)}; return true;
    case GL_TEXTURE_BINDING_2D: out = {double(S.texturing.bound)}; return true;
    case GL_MAX_TEXTURE_SIZE: es_int(GL_MAX_TEXTURE_SIZE); return true;
    case GL_LIST_BASE: out = {double(S.list_base)}; return true;
    // Reports the compiling value; when it is 0, GL_LIST_MODE below also reports 0.
    case GL_LIST_INDEX: out = {double(S.compiling)}; return true;
    case GL_LIST_MODE: out = {double(S.compiling ? S.compile_mode : 0)}; return true;
    case GL_MAX_LIST_NESTING: out = {double(kListNesting)}; return true;
    case GL_MAX_ATTRIB_STACK_DEPTH:
    case GL_MAX_CLIENT_ATTRIB_STACK_DEPTH: out = {double(kAttribDepth)}; return true;
    case GL_ATTRIB_STACK_DEPTH: out = {double(S.attribs.size())}; return true;
    case GL_CLIENT_ATTRIB_STACK_DEPTH: out = {double(S.client_attribs.size())}; return true;
    case GL_PACK_ALIGNMENT: out = {double(S.pixels.pack_alignment)}; return true;
    case GL_PACK_ROW_LENGTH: out = {double(S.pixels.pack_row_length)}; return true;
    case GL_PACK_SKIP_ROWS: out = {double(S.pixels.pack_skip_rows)}; return true;
    case GL_PACK_SKIP_PIXELS: out = {double(S.pixels.pack_skip_pixels)}; return true;
    case GL_PACK_SWAP_BYTES: out = {double(S.pixels.pack_swap)}; return true;
    case GL_PACK_LSB_FIRST: out = {double(S.pixels.pack_lsb)}; return true;
    case GL_UNPACK_ALIGNMENT: out = {double(S.pixels.unpack_alignment)}; return true;
    case GL_UNPACK_ROW_LENGTH: out = {double(S.pixels.unpack_row_length)}; return true;
    case GL_UNPACK_SKIP_ROWS: out = {double(S.pixels.unpack_skip_rows)}; return true;
    case GL_UNPACK_SKIP_PIXELS: out = {double(S.pixels.unpack_skip_pixels)}; return true;
    case GL_UNPACK_SWAP_BYTES: out = {double(S.pixels.unpack_swap)}; return true;
    case GL_UNPACK_LSB_FIRST: out = {double(S.pixels.unpack_lsb)}; return true;
    case GL_DRAW_BUFFER: out = {double(S.color.draw_buffer)}; return true;
    case GL_READ_BUFFER: out = {double(S.read_buffer)}; return true;
    // Double buffering, RGBA mode and GL_RENDER are reported as fixed values.
    case GL_DOUBLEBUFFER: out = {1}; return true;
    case GL_RGBA_MODE: out = {1}; return true;
    case GL_RENDER_MODE: out = {double(GL_RENDER)}; return true;
    case GL_PERSPECTIVE_CORRECTION_HINT: out = {double(S.hints.perspective)}; return true;
    case GL_POINT_SMOOTH_HINT: out = {double(S.hints.point)}; return true;
    case GL_LINE_SMOOTH_HINT: out = {double(S.hints.line)}; return true;
    case GL_POLYGON_SMOOTH_HINT: out = {double(S.hints.polygon)}; return true;
    case GL_FOG_HINT: out = {double(S.hints.fog)}; return true;
    case GL_TEXTURE_ENV_MODE: out = {double(S.texturing.env_mode)}; return true;
    case GL_RED_BITS: case GL_GREEN_BITS: case GL_BLUE_BITS: case GL_ALPHA_BITS:
    case GL_DEPTH_BITS: case GL_STENCIL_BITS: case GL_SUBPIXEL_BITS:
      es_int(pname);
      return true;
    // Any other pname goes to is_enabled. A known capability gives one value, 1 when on and 0 when
    // off; anything else returns false, and get raises GL_INVALID_ENUM.
    default: {
      bool known = false;
      const bool on = is_enabled(S, pname, &known);
      if (known) out = {double(on)};
      return known;
    }
  }
}

// One body for all four glGet forms: values gathers the answer once as doubles, and each value is
// then converted to T.
template <typename T>
void get(GLenum pname, T* result) {
  VLMR_STATE_OR_RETURN();
  VLMR_OUTSIDE_BEGIN();
  std::vector<double> out;
  bool colorish = false;
  // An unknown pname writes nothing to result.
  if (!values(S, pname, out, colorish)) return S.set_error(GL_INVALID_ENUM);
  for (size_t i = 0; i < out.size(); ++i) {
    // A colour-like value is multiplied by 2147483647 and truncated, so 1.0 gives 2147483647 and
    // 0.5 gives 1073741823. Other values round half away from zero, so 2.5 gives 3 and -2.5 gives
    // -3.
    if constexpr (std::is_same_v<T, GLint>) {
      // Colours and normals go to the integer range, the rest are rounded.
      result[i] = colorish ? static_cast<GLint>(out[i] * 2147483647.0)
                           : static_cast<GLint>(out[i] < 0 ? out[i] - 0.5 : out[i] + 0.5);
    } else if constexpr (std::is_same_v<T, GLboolean>) {
      // Any nonzero value is GL_TRUE, so a colour of 0.2 reads back as true.
      result[i] = out[i] != 0 ? GL_TRUE : GL_FALSE;
    } else {
      // Float and double take the value directly; the float form narrows it.
      result[i] = static_cast<T>(out[i]);
    }
  }
}

}  // namespace
}  // namespace vlmr::gl

using namespace vlmr::gl;

extern "C" {

// All four entry points share the one value table, so a pname added to values answers every type.
void glGetIntegerv(GLenum pname, GLint* v) { get(pname, v); }
void glGetFloatv(GLenum pname, GLfloat* v) { get(pname, v); }
void glGetDoublev(GLenum pname, GLdouble* v) { get(pname, v); }
void glGetBooleanv(GLenum pname, GLboolean* v) { get(pname, v); }

}  // extern "C"
