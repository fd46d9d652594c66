// Lights, materials, the light model, colour material and the shade model.
// Light positions and spot directions are kept in eye coordinates, carried
// by the modelview matrix current when they are set, as GL does.
#include <cmath>

#include "layer_state.h"
#include "list_record.h"

using namespace vlmr::gl;

namespace {

// Counts the values a light, light-model or material pname carries: 4 for colours, positions and
// the model ambient, 3 for the spot direction and colour indexes, and 1 for every other enum.
// Unknown enums also count as 1, so a bad pname still reads one value and is then rejected by the
// switch that handles it.
int param_count(GLenum pname) {
  switch (pname) {
    case GL_AMBIENT: case GL_DIFFUSE: case GL_SPECULAR: case GL_POSITION: case GL_EMISSION:
    case GL_AMBIENT_AND_DIFFUSE: case GL_LIGHT_MODEL_AMBIENT:
      return 4;
    case GL_SPOT_DIRECTION: case GL_COLOR_INDEXES:
      return 3;
    default:
      return 1;
  }
}

using Params = std::array<float, 4>;

// Reads exactly param_count(pname) values from v and leaves the rest of the four slots at 0. For
// GL_SPOT_DIRECTION it reads v[0..2] and p[3] stays 0, so v must hold at least that many values.
Params copy(const GLfloat* v, GLenum pname) {
  Params p{};
  for (int i = 0; i < param_count(pname); ++i) p[i] = v[i];
  return p;
}
// Same as the float copy, converting each integer to float without scaling, so 1 becomes 1.0f.
Params copy(const GLint* v, GLenum pname) {
  Params p{};
  for (int i = 0; i < param_count(pname); ++i) p[i] = static_cast<float>(v[i]);
  return p;
}

// Shared body of every glLight* form. It receives four floats already copied from the caller and,
// after the recording check, validates the light number before touching any light.
void light(GLenum which, GLenum pname, Params p) {
  VLMR_STATE_OR_RETURN();
  VLMR_RECORD(light(which, pname, p));
  VLMR_OUTSIDE_BEGIN();
  // Lights are numbered from GL_LIGHT0, so GL_LIGHT0 + kLights is the first enum out of range.
  if (which < GL_LIGHT0 || which >= GL_LIGHT0 + kLights) return S.set_error(GL_INVALID_ENUM);
  Light& l = S.lighting.lights[which - GL_LIGHT0];
  S.flush();
  switch (pname) {
    case GL_AMBIENT: l.ambient = p; break;
    case GL_DIFFUSE: l.diffuse = p; break;
    case GL_SPECULAR: l.specular = p; break;
    // The whole 4-vector goes through the modelview top. With w = 0 (a directional light) the
    // translation column drops out, and only rotation and scale apply.
    case GL_POSITION: l.position = S.modelview.back().apply(p); break;
    case GL_SPOT_DIRECTION: {
      // A direction is carried with w = 0 so translation never moves it; the transformed w is then
      // dropped.
      const auto d = S.modelview.back().apply({p[0], p[1], p[2], 0});
      l.spot_direction = {d[0], d[1], d[2]};
      break;
    }
    case GL_SPOT_EXPONENT:
      if (p[0] < 0 || p[0] > 128) return S.set_error(GL_INVALID_VALUE);
      l.spot_exponent = p[0];
      break;
    case GL_SPOT_CUTOFF:
      // Accepts 0 to 90 inclusive or exactly 180. A value of 120, for example, gives
      // GL_INVALID_VALUE and leaves the old cutoff in place.
      if ((p[0] < 0 || p[0] > 90) && p[0] != 180) return S.set_error(GL_INVALID_VALUE);
      l.spot_cutoff = p[0];
      break;
    case GL_CONSTANT_ATTENUATION:
    case GL_LINEAR_ATTENUATION:
    case GL_QUADRATIC_ATTENUATION:
      // Negative attenuation is rejected; the conditional expression below picks which of the
      // three fields receives the one value.
      if (p[0] < 0) return S.set_error(GL_INVALID_VALUE);
      (pname == GL_CONSTANT_ATTENUATION ? l.constant
       : pname == GL_LINEAR_ATTENUATION ? l.linear
                                        : l.quadratic) = p[0];
      break;
    default: S.set_error(GL_INVALID_ENUM);
  }
}

// Shared body of the glLightModel* forms. The two flags take any nonzero first value as true, so
// 0.5 turns two-sided lighting on.
void light_model(GLenum pname, Params p) {
  VLMR_STATE_OR_RETURN();
  VLMR_RECORD(light_model(pname, p));
  VLMR_OUTSIDE_BEGIN();
  S.flush();
  switch (pname) {
    case GL_LIGHT_MODEL_AMBIENT: S.lighting.model_ambient = p; break;
    case GL_LIGHT_MODEL_LOCAL_VIEWER: S.lighting.local_viewer = p[0] != 0; break;
    case GL_LIGHT_MODEL_TWO_SIDE: S.lighting.two_side = p[0] != 0; break;
    default: S.set_error(GL_INVALID_ENUM);
  }
}

void material(GLenum face, GLenum pname, Params p) {
  VLMR_STATE_OR_RETURN();
  VLMR_RECORD(material(face, pname, p));
  // Allowed between glBegin and glEnd; it then holds for the whole primitive.
  if (face != GL_FRONT && face != GL_BACK && face != GL_FRONT_AND_BACK)
    return S.set_error(GL_INVALID_ENUM);
  // Shininess is checked before either side is written, so a value of 129 changes neither the
  // front nor the back material.
  if (pname == GL_SHININESS && (p[0] < 0 || p[0] > 128)) return S.set_error(GL_INVALID_VALUE);
  if (!S.inside_begin) S.flush();
  // Side 0 is the front material and side 1 the back. GL_FRONT skips side 1, GL_BACK skips side 0,
  // and GL_FRONT_AND_BACK writes both.
  for (int side = 0; side < 2; ++side) {
    if ((side == 0 && face == GL_BACK) || (side == 1 && face == GL_FRONT)) continue;
    Material& m = S.lighting.material[side];
    switch (pname) {
      case GL_AMBIENT: m.ambient = p; break;
      case GL_DIFFUSE: m.diffuse = p; break;
      case GL_SPECULAR: m.specular = p; break;
      case GL_EMISSION: m.emission = p; break;
      case GL_SHININESS: m.shininess = p[0]; break;
      case GL_AMBIENT_AND_DIFFUSE: m.ambient = m.diffuse = p; break;
      case GL_COLOR_INDEXES: break;
      // An unknown pname returns on the first side reached, so the error is raised once and no
      // side is written.
      default: return S.set_error(GL_INVALID_ENUM);
    }
  }
}

}  // namespace

namespace vlmr::gl {

// With colour material on, the current colour is the tracked material
// property; GL leaves it there when colour material goes off or changes.
void settle_color_material(State& S) {
  // Nothing is settled while colour material is off.
  if (!S.lighting.color_material) return;
  const GLenum face = S.lighting.color_material_face;
  for (int side = 0; side < 2; ++side) {
    if ((side == 0 && face == GL_BACK) || (side == 1 && face == GL_FRONT)) continue;
    Material& m = S.lighting.material[side];
    const Vec4& c = S.current.color;
    switch (S.lighting.color_material_mode) {
      case GL_AMBIENT: m.ambient = c; break;
      case GL_DIFFUSE: m.diffuse = c; break;
      case GL_SPECULAR: m.specular = c; break;
      case GL_EMISSION: m.emission = c; break;
      // The only other mode glColorMaterial accepts is GL_AMBIENT_AND_DIFFUSE, which sets both
      // ambient and diffuse.
      default: m.ambient = m.diffuse = c; break;
    }
  }
}

}  // namespace vlmr::gl

extern "C" {

void glLightfv(GLenum l, GLenum pname, const GLfloat* v) { light(l, pname, copy(v, pname)); }
void glLightiv(GLenum l, GLenum pname, const GLint* v) { light(l, pname, copy(v, pname)); }
// The scalar form rejects pnames that need 3 or 4 values before anything is recorded. Enums with
// no meaning still pass here, since param_count gives them 1, and light then raises
// GL_INVALID_ENUM for them.
void glLightf(GLenum l, GLenum pname, GLfloat v) {
  VLMR_STATE_OR_RETURN();
  if (param_count(pname) != 1) return S.set_error(GL_INVALID_ENUM);
  light(l, pname, {v, 0, 0, 0});
}
// Goes through glLightf, so the integer form gets the same single-value check.
void glLighti(GLenum l, GLenum pname, GLint v) { glLightf(l, pname, static_cast<float>(v)); }

void glLightModelfv(GLenum pname, const GLfloat* v) { light_model(pname, copy(v, pname)); }
void glLightModeliv(GLenum pname, const GLint* v) { light_model(pname, copy(v, pname)); }
void glLightModelf(GLenum pname, GLfloat v) { light_model(pname, {v, 0, 0, 0}); }
void glLightModeli(GLenum pname, GLint v) { light_model(pname, {float(v), 0, 0, 0}); }

void glMaterialfv(GLenum face, GLenum pname, const GLfloat* v) {
  material(face, pname, copy(v, pname));
}
void glMaterialiv(GLenum face, GLenum pname, const GLint* v) {
  material(face, pname, copy(v, pname));
}
// Only GL_SHININESS takes a single value; it is checked here before material records the call.
void glMaterialf(GLenum face, GLenum pname, GLfloat v) {
  VLMR_STATE_OR_RETURN();
  if (pname != GL_SHININESS) return S.set_error(GL_INVALID_ENUM);
  material(face, pname, {v, 0, 0, 0});
}
void glMateriali(GLenum face, GLenum pname, GLint v) { glMaterialf(face, pname, float(v)); }

void glColorMaterial(GLenum face, GLenum mode) {
  VLMR_STATE_OR_RETURN();
  VLMR_RECORD(glColorMaterial(face, mode));
  VLMR_OUTSIDE_BEGIN();
  if (face != GL_FRONT && face != GL_BACK && face != GL_FRONT_AND_BACK)
    return S.set_error(GL_INVALID_ENUM);
  if (mode != GL_AMBIENT && mode != GL_DIFFUSE && mode != GL_SPECULAR && mode != GL_EMISSION &&
      mode != GL_AMBIENT_AND_DIFFUSE)
    return S.set_error(GL_INVALID_ENUM);
  // settle_color_material runs before the face and mode change, so the property tracked so far
  // keeps the current colour. Switching from GL_DIFFUSE to GL_SPECULAR leaves diffuse equal to the
  // current colour.
  S.flush();
  settle_color_material(S);
  S.lighting.color_material_face = face;
  S.lighting.color_material_mode = mode;
}

void glShadeModel(GLenum mode) {
  VLMR_STATE_OR_RETURN();
  VLMR_RECORD(glShadeModel(mode));
  VLMR_OUTSIDE_BEGIN();
  if (mode != GL_FLAT && mode != GL_SMOOTH) return S.set_error(GL_INVALID_ENUM);
  // Repeating the current shade model skips S.flush; the stored mode is written either way.
  if (mode != S.lighting.shade_model) S.flush();
  S.lighting.shade_model = mode;
}

// out must hold 4 floats for the colours and position, 3 for the spot direction and 1 otherwise.
// Position and direction come back in the eye coordinates they were stored in, not as they were
// passed.
void glGetLightfv(GLenum which, GLenum pname, GLfloat* out) {
  VLMR_STATE_OR_RETURN();
  VLMR_OUTSIDE_BEGIN();
  if (which < GL_LIGHT0 || which >= GL_LIGHT0 + kLights) return S.set_error(GL_INVALID_ENUM);
  const Light& l = S.lighting.lights[which - GL_LIGHT0];
  auto put = [&](const float* v, int n) {
    for (int i = 0; i < n; ++i) out[i] = v[i];
  };
  switch (pname) {
    case GL_AMBIENT: put(l.ambient.data(), 4); break;
    case GL_DIFFUSE: put(l.diffuse.data(), 4); break;
    case GL_SPECULAR: put(l.specular.data(), 4); break;
    case GL_POSITION: put(l.position.data(), 4); break;
    case GL_SPOT_DIRECTION: put(l.spot_direction.data(), 3); break;
    case GL_SPOT_EXPONENT: *out = l.spot_exponent; break;
    case GL_SPOT_CUTOFF: *out = l.spot_cutoff; break;
    case GL_CONSTANT_ATTENUATION: *out = l.constant; break;
    case GL_LINEAR_ATTENUATION: *out = l.linear; break;
    case GL_QUADRATIC_ATTENUATION: *out = l.quadratic; break;
    default: S.set_error(GL_INVALID_ENUM);
  }
}

void glGetMaterialfv(GLenum face, GLenum pname, GLfloat* out) {
  VLMR_STATE_OR_RETURN();
  VLMR_OUTSIDE_BEGIN();
  // Queries take a single face, so GL_FRONT_AND_BACK is rejected.
  if (face != GL_FRONT && face != GL_BACK) return S.set_error(GL_INVALID_ENUM);
  // face == GL_BACK gives index 1 for the back material and 0 for the front.
  const Material& m = S.lighting.material[face == GL_BACK];
  const float* v = nullptr;
  switch (pname) {
    case GL_AMBIENT: v = m.ambient.data(); break;
    case GL_DIFFUSE: v = m.diffuse.data(); break;
    case GL_SPECULAR: v = m.specular.data(); break;
    case GL_EMISSION: v = m.emission.data(); break;
    // Shininess is one value and returns early, skipping the four-value copy below.
    case GL_SHININESS: *out = m.shininess; return;
    default: return S.set_error(GL_INVALID_ENUM);
  }
  for (int i = 0; i < 4; ++i) out[i] = v[i];
}

}  // extern "C"
