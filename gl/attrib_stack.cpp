// glPushAttrib/glPopAttrib by group, glPushClientAttrib/glPopClientAttrib
// for the pixel store, and the pixel store itself.
#include "layer_state.h"

namespace vlmr::gl {
namespace {

// Hands ES the state it mirrors, after groups come back from the stack.
void sync_es(State& S) {
  const EsApi& es = S.es;
  auto enable = [&](GLenum cap, bool on) { (on ? es.Enable : es.Disable)(cap); };
  enable(GL_DEPTH_TEST, S.depth.test);
  enable(GL_STENCIL_TEST, S.stencil.test);
  enable(GL_BLEND, S.color.blend);
  enable(GL_CULL_FACE, S.polygon.cull);
  enable(GL_SCISSOR_TEST, S.scissor.test);
  enable(GL_DITHER, S.color.dither);
  es.DepthFunc(S.depth.func);
  es.DepthMask(S.depth.mask);
  es.ClearDepthf(static_cast<float>(S.depth.clear));
  es.StencilFunc(S.stencil.func, S.stencil.ref, S.stencil.value_mask);
  es.StencilOp(S.stencil.fail, S.stencil.zfail, S.stencil.zpass);
  es.StencilMask(S.stencil.write_mask);
  es.ClearStencil(S.stencil.clear);
  es.BlendFunc(S.color.blend_src, S.color.blend_dst);
  es.ColorMask(S.color.mask[0], S.color.mask[1], S.color.mask[2], S.color.mask[3]);
  es.ClearColor(S.color.clear[0], S.color.clear[1], S.color.clear[2], S.color.clear[3]);
  es.CullFace(S.polygon.cull_face);
  es.FrontFace(S.polygon.front_face);
  es.Scissor(S.scissor.x, S.scissor.y, S.scissor.width, S.scissor.height);
  es.Viewport(S.viewport.x, S.viewport.y, S.viewport.width, S.viewport.height);
  es.DepthRangef(static_cast<float>(S.viewport.near_value), static_cast<float>(S.viewport.far_value));
}

}  // namespace
}  // namespace vlmr::gl

using namespace vlmr::gl;

extern "C" {

void glPushAttrib(GLbitfield mask) {
  VLMR_STATE_OR_RETURN();
  if (S.record([=] { glPushAttrib(mask); })) return;
  VLMR_OUTSIDE_BEGIN();
  if (S.attribs.size() >= static_cast<size_t>(kAttribDepth)) return S.set_error(GL_STACK_OVERFLOW);
  S.attribs.push_back({mask, S.current, S.lighting, S.texturing, S.color, S.depth, S.stencil,
                       S.polygon, S.transform, S.viewport, S.scissor, S.raster, S.hints,
                       S.list_base, S.transform.normalize});
}

void glPopAttrib() {
  VLMR_STATE_OR_RETURN();
  if (S.record([=] { glPopAttrib(); })) return;
  VLMR_OUTSIDE_BEGIN();
  if (S.attribs.empty()) return S.set_error(GL_STACK_UNDERFLOW);
  S.flush();
  const AttribFrame f = std::move(S.attribs.back());
  S.attribs.pop_back();
  const GLbitfield m = f.mask;
  if (m & GL_CURRENT_BIT) S.current = f.current;
  if (m & GL_LIGHTING_BIT) S.lighting = f.lighting;
  if (m & GL_TEXTURE_BIT) {
    S.texturing.bound = f.texturing.bound;
    S.texturing.env_mode = f.texturing.env_mode;
    S.texturing.env_color = f.texturing.env_color;
    S.texturing.gen = f.texturing.gen;
    S.texturing.gen_on = f.texturing.gen_on;
    S.texturing.enabled_2d = f.texturing.enabled_2d;
    if (!S.textures.count(S.texturing.bound)) S.texturing.bound = 0;
  }
  if (m & GL_COLOR_BUFFER_BIT) S.color = f.color;
  if (m & GL_DEPTH_BUFFER_BIT) S.depth = f.depth;
  if (m & GL_STENCIL_BUFFER_BIT) S.stencil = f.stencil;
  if (m & GL_POLYGON_BIT) S.polygon = f.polygon;
  if (m & GL_TRANSFORM_BIT) S.transform = f.transform;
  if (m & GL_VIEWPORT_BIT) S.viewport = f.viewport;
  if (m & GL_SCISSOR_BIT) S.scissor = f.scissor;
  if (m & (GL_LINE_BIT | GL_POINT_BIT)) {
    if (m & GL_LINE_BIT) {
      S.raster.line_width = f.raster.line_width;
      S.raster.line_smooth = f.raster.line_smooth;
    }
    if (m & GL_POINT_BIT) {
      S.raster.point_size = f.raster.point_size;
      S.raster.point_smooth = f.raster.point_smooth;
    }
  }
  if (m & GL_HINT_BIT) S.hints = f.hints;
  if (m & GL_LIST_BIT) S.list_base = f.list_base;
  if (m & GL_ENABLE_BIT) {
    // The enables of every group, whichever other bits were pushed.
    S.lighting.enabled = f.lighting.enabled;
    S.lighting.lights_on = f.lighting.lights_on;
    S.lighting.color_material = f.lighting.color_material;
    S.texturing.enabled_2d = f.texturing.enabled_2d;
    S.texturing.gen_on = f.texturing.gen_on;
    S.color.blend = f.color.blend;
    S.color.alpha_test = f.color.alpha_test;
    S.color.dither = f.color.dither;
    S.depth.test = f.depth.test;
    S.stencil.test = f.stencil.test;
    S.polygon.cull = f.polygon.cull;
    S.polygon.smooth = f.polygon.smooth;
    S.transform.normalize = f.transform.normalize;
    S.transform.rescale = f.transform.rescale;
    S.transform.clip_on = f.transform.clip_on;
    S.scissor.test = f.scissor.test;
    S.raster.line_smooth = f.raster.line_smooth;
    S.raster.point_smooth = f.raster.point_smooth;
  }
  sync_es(S);
}

void glPushClientAttrib(GLbitfield mask) {
  VLMR_STATE_OR_RETURN();
  VLMR_OUTSIDE_BEGIN();
  (void)mask;  // the pixel store is the client state the layer keeps
  if (S.client_attribs.size() >= static_cast<size_t>(kAttribDepth))
    return S.set_error(GL_STACK_OVERFLOW);
  S.client_attribs.push_back(S.pixels);
}

void glPopClientAttrib() {
  VLMR_STATE_OR_RETURN();
  VLMR_OUTSIDE_BEGIN();
  if (S.client_attribs.empty()) return S.set_error(GL_STACK_UNDERFLOW);
  S.pixels = S.client_attribs.back();
  S.client_attribs.pop_back();
}

void glPixelStorei(GLenum pname, GLint v) {
  VLMR_STATE_OR_RETURN();
  VLMR_OUTSIDE_BEGIN();
  PixelStore& p = S.pixels;
  const bool alignment = pname == GL_PACK_ALIGNMENT || pname == GL_UNPACK_ALIGNMENT;
  if (alignment && v != 1 && v != 2 && v != 4 && v != 8) return S.set_error(GL_INVALID_VALUE);
  if (!alignment && v < 0) return S.set_error(GL_INVALID_VALUE);
  switch (pname) {
    case GL_PACK_ALIGNMENT: p.pack_alignment = v; break;
    case GL_PACK_ROW_LENGTH: p.pack_row_length = v; break;
    case GL_PACK_SKIP_ROWS: p.pack_skip_rows = v; break;
    case GL_PACK_SKIP_PIXELS: p.pack_skip_pixels = v; break;
    case GL_PACK_SWAP_BYTES: p.pack_swap = v != 0; break;
    case GL_PACK_LSB_FIRST: p.pack_lsb = v != 0; break;
    case GL_UNPACK_ALIGNMENT: p.unpack_alignment = v; break;
    case GL_UNPACK_ROW_LENGTH: p.unpack_row_length = v; break;
    case GL_UNPACK_SKIP_ROWS: p.unpack_skip_rows = v; break;
    case GL_UNPACK_SKIP_PIXELS: p.unpack_skip_pixels = v; break;
    case GL_UNPACK_SWAP_BYTES: p.unpack_swap = v != 0; break;
    case GL_UNPACK_LSB_FIRST: p.unpack_lsb = v != 0; break;
    default: S.set_error(GL_INVALID_ENUM);
  }
}

void glPixelStoref(GLenum pname, GLfloat v) { glPixelStorei(pname, static_cast<GLint>(v)); }

}  // extern "C"
