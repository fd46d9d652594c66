// Texture objects, images, parameters, the texture environment and texture
// coordinate generation. Every image is held by ES as RGBA8; the format GL
// was given decides what the environment takes of it (an RGB image's alpha
// is 1, a luminance image's colour is grey).
#include <algorithm>
#include <memory>

#include "layer_state.h"
#include "list_record.h"
#include "pixel_transfer.h"

using namespace vlmr::gl;

namespace {

// The base format of an internal format GL 1.1 knows, or 0.
GLenum base_format(GLint internal) {
  // GL 1.1 also accepts the component counts 1–4 as internal formats. A return of 0 marks a format
  // the layer does not accept, and check_image turns that into GL_INVALID_VALUE.
  switch (internal) {
    case 3: case GL_RGB: case GL_RGB4: case GL_RGB5: case GL_RGB8: case GL_R3_G3_B2:
      return GL_RGB;
    case 4: case GL_RGBA: case GL_RGBA4: case GL_RGB5_A1: case GL_RGBA8: case GL_RGBA2:
      return GL_RGBA;
    case 1: case GL_LUMINANCE: case GL_LUMINANCE8: return GL_LUMINANCE;
    case 2: case GL_LUMINANCE_ALPHA: case GL_LUMINANCE8_ALPHA8: return GL_LUMINANCE_ALPHA;
    case GL_ALPHA: case GL_ALPHA8: return GL_ALPHA;
    case GL_INTENSITY: case GL_INTENSITY8: return GL_INTENSITY;
    default: return 0;
  }
}

// The RGBA texels as the base format keeps them.
void to_base(std::vector<uint8_t>& rgba, GLenum base) {
  // Steps one RGBA8 texel at a time and rewrites it so ES sampling matches the base format. For
  // example, a luminance texel (200, x, y, z) becomes (200, 200, 200, 255), and an intensity texel
  // copies red into all four channels.
  for (size_t i = 0; i < rgba.size(); i += 4) {
    uint8_t* p = &rgba[i];
    switch (base) {
      case GL_RGB: p[3] = 255; break;
      case GL_LUMINANCE: p[1] = p[2] = p[0]; p[3] = 255; break;
      case GL_LUMINANCE_ALPHA: p[1] = p[2] = p[0]; break;
      // Alpha images keep only their alpha; the colour is zeroed.
      case GL_ALPHA: p[0] = p[1] = p[2] = 0; break;
      case GL_INTENSITY: p[1] = p[2] = p[3] = p[0]; break;
      default: break;
    }
  }
}

// Sets one error and returns false. The check order decides which error wins: target, then
// internal format, then format and type, then level, size and border. Levels 0–15, sizes up to
// 16384 and border 0 pass.
bool check_image(State& S, GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h,
                 GLint border, GLenum format, GLenum type) {
  if (target != GL_TEXTURE_2D) return S.set_error(GL_INVALID_ENUM), false;
  if (internal != 0 && base_format(internal) == 0) return S.set_error(GL_INVALID_VALUE), false;
  if (format_components(format) == 0 || !transfer_type_known(type))
    return S.set_error(GL_INVALID_ENUM), false;
  if (level < 0 || level > 15 || w < 0 || h < 0 || w > 16384 || h > 16384 || border != 0)
    return S.set_error(GL_INVALID_VALUE), false;
  return true;
}

// Uploads one level into an image (a fresh ES texture when `image` is null).
void upload(State& S, std::shared_ptr<EsImage>& image, GLint level, GLint internal, GLsizei w,
            GLsizei h, const std::vector<uint8_t>& rgba) {
  // First use creates the ES texture and remembers the ES object that named it.
  if (!image) {
    image = std::make_shared<EsImage>();
    image->es = &S.es;
    S.es.GenTextures(1, &image->name);
  }
  const GLenum base = base_format(internal);
  // Only level 0 sets the image's size and format flags; other levels record just their own size.
  // has_rgb is false only for alpha images.
  if (level == 0) {
    image->width = w;
    image->height = h;
    image->internal_format = internal;
    image->has_rgb = base != GL_ALPHA;
    image->has_alpha = base == GL_RGBA || base == GL_LUMINANCE_ALPHA || base == GL_ALPHA ||
                       base == GL_INTENSITY;
  }
  // Uploading level 3 into a one-level list adds entries 1–3. The skipped entries are
  // value-initialised until they are uploaded.
  if (image->levels.size() <= static_cast<size_t>(level)) image->levels.resize(level + 1);
  image->levels[level] = {w, h};
  S.es.BindTexture(GL_TEXTURE_2D, image->name);
  S.es.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 1000);
  // Empty bytes pass null, so ES allocates the level without contents.
  S.es.TexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                  rgba.empty() ? nullptr : rgba.data());
  image->applied = {};
}

// Returns the mode itself, or 0 for an unknown mode; this works because none of the accepted modes
// is 0.
GLint wrap_mode(GLint v) {
  return v == GL_REPEAT || v == GL_CLAMP || v == GL_CLAMP_TO_EDGE || v == GL_MIRRORED_REPEAT ? v : 0;
}

// The four glTexParameter forms share this path; the float forms truncate their value to an
// integer before it arrives here.
void tex_parameter(GLenum target, GLenum pname, GLint v) {
  VLMR_STATE_OR_RETURN();
  VLMR_RECORD(tex_parameter(target, pname, v));
  VLMR_OUTSIDE_BEGIN();
  if (target != GL_TEXTURE_2D) return S.set_error(GL_INVALID_ENUM);
  Texture& t = S.bound_texture();
  S.flush();
  switch (pname) {
    case GL_TEXTURE_MIN_FILTER:
      if (v != GL_NEAREST && v != GL_LINEAR && v != GL_NEAREST_MIPMAP_NEAREST &&
          v != GL_LINEAR_MIPMAP_NEAREST && v != GL_NEAREST_MIPMAP_LINEAR &&
          v != GL_LINEAR_MIPMAP_LINEAR)
        return S.set_error(GL_INVALID_ENUM);
      t.min_filter = v;
      break;
    case GL_TEXTURE_MAG_FILTER:
      if (v != GL_NEAREST && v != GL_LINEAR) return S.set_error(GL_INVALID_ENUM);
      t.mag_filter = v;
      break;
    case GL_TEXTURE_WRAP_S:
    case GL_TEXTURE_WRAP_T:
      if (!wrap_mode(v)) return S.set_error(GL_INVALID_ENUM);
      (pname == GL_TEXTURE_WRAP_S ? t.wrap_s : t.wrap_t) = v;
      break;
    // Priority is accepted and has no effect.
    case GL_TEXTURE_PRIORITY: break;
    // Unknown names set the error after the flush has already run.
    default: S.set_error(GL_INVALID_ENUM);
  }
}

// Maps S, T, R and Q to slots 0–3; -1 marks an unknown coordinate.
int gen_index(GLenum coord) {
  switch (coord) {
    case GL_S: return 0;
    case GL_T: return 1;
    case GL_R: return 2;
    case GL_Q: return 3;
    default: return -1;
  }
}

void tex_gen(GLenum coord, GLenum pname, Vec4 p) {
  VLMR_STATE_OR_RETURN();
  VLMR_RECORD(tex_gen(coord, pname, p));
  VLMR_OUTSIDE_BEGIN();
  const int i = gen_index(coord);
  if (i < 0) return S.set_error(GL_INVALID_ENUM);
  TexGen& g = S.texturing.gen[i];
  S.flush();
  switch (pname) {
    case GL_TEXTURE_GEN_MODE: {
      const auto mode = static_cast<GLenum>(p[0]);
      // The sphere map is valid only for S and T, and reflection and normal maps only for S, T and
      // R; Q takes only the linear modes.
      const bool ok = mode == GL_OBJECT_LINEAR || mode == GL_EYE_LINEAR ||
                      (mode == GL_SPHERE_MAP && i < 2) ||
                      ((mode == GL_REFLECTION_MAP || mode == GL_NORMAL_MAP) && i < 3);
      if (!ok) return S.set_error(GL_INVALID_ENUM);
      g.mode = mode;
      break;
    }
    case GL_OBJECT_PLANE: g.object_plane = p; break;
    case GL_EYE_PLANE: {
      // Carried into eye space by the inverse of the modelview matrix.
      const Matrix4 inv = S.modelview.back().inverse();
      for (int k = 0; k < 4; ++k)
        g.eye_plane[k] = p[0] * inv(0, k) + p[1] * inv(1, k) + p[2] * inv(2, k) + p[3] * inv(3, k);
      break;
    }
    default: S.set_error(GL_INVALID_ENUM);
  }
}

// Only the mode and the colour are kept; the mode arrives as a float in p[0] and is cast back to
// an enum.
void tex_env(GLenum target, GLenum pname, Vec4 p) {
  VLMR_STATE_OR_RETURN();
  VLMR_RECORD(tex_env(target, pname, p));
  VLMR_OUTSIDE_BEGIN();
  if (target != GL_TEXTURE_ENV) return S.set_error(GL_INVALID_ENUM);
  S.flush();
  if (pname == GL_TEXTURE_ENV_MODE) {
    const auto mode = static_cast<GLenum>(p[0]);
    if (mode != GL_MODULATE && mode != GL_REPLACE && mode != GL_DECAL && mode != GL_BLEND)
      return S.set_error(GL_INVALID_ENUM);
    S.texturing.env_mode = mode;
  } else if (pname == GL_TEXTURE_ENV_COLOR) {
    S.texturing.env_color = p;
  } else {
    S.set_error(GL_INVALID_ENUM);
  }
}

}  // namespace

extern "C" {

// Skips names already in the map and inserts each name it returns, so a later call cannot return
// it again. For example, with 1 and 2 taken and next_texture at 1, the first name is 3.
void glGenTextures(GLsizei n, GLuint* names) {
  VLMR_STATE_OR_RETURN();
  VLMR_OUTSIDE_BEGIN();
  if (n < 0) return S.set_error(GL_INVALID_VALUE);
  for (GLsizei i = 0; i < n; ++i) {
    while (S.textures.count(S.next_texture)) ++S.next_texture;
    names[i] = S.next_texture;
    S.textures[S.next_texture++];
  }
}

// Deleting the bound texture binds 0 again; 0 itself is skipped.
void glDeleteTextures(GLsizei n, const GLuint* names) {
  VLMR_STATE_OR_RETURN();
  VLMR_OUTSIDE_BEGIN();
  if (n < 0) return S.set_error(GL_INVALID_VALUE);
  S.flush();
  for (GLsizei i = 0; i < n; ++i) {
    if (names[i] == 0) continue;
    if (S.texturing.bound == names[i]) S.texturing.bound = 0;
    S.textures.erase(names[i]);
  }
}

GLboolean glIsTexture(GLuint name) {
  VLMR_STATE_OR_RETURN(GL_FALSE);
  VLMR_OUTSIDE_BEGIN(GL_FALSE);
  // Binding 0 puts an entry 0 into the map, so 0 is excluded here by value.
  return name != 0 && S.textures.count(name) ? GL_TRUE : GL_FALSE;
}

void glBindTexture(GLenum target, GLuint name) {
  VLMR_STATE_OR_RETURN();
  VLMR_RECORD(glBindTexture(target, name));
  VLMR_OUTSIDE_BEGIN();
  if (target != GL_TEXTURE_2D) return S.set_error(GL_INVALID_ENUM);
  // Rebinding the current name returns before any flush.
  if (name == S.texturing.bound) return;
  S.flush();
  S.textures[name];  // binding a new name makes the object
  S.texturing.bound = name;
}

void glTexImage2D(GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h, GLint border,
                  GLenum format, GLenum type, const void* pixels) {
  VLMR_STATE_OR_RETURN();
  // While a list is being compiled at call depth 0, the image is checked, unpacked with the
  // pixel-store state of this moment, and converted now. Errors are reported at compile time.
  if (S.compiling != 0 && S.call_depth == 0) {
    // Compiled: converted and uploaded once now; calling the list makes the
    // bound texture take this image (shared until it is next defined).
    if (!check_image(S, target, level, internal, w, h, border, format, type)) return;
    auto rgba = unpack_rgba(pixels, w, h, format, type, S.pixels);
    to_base(rgba, base_format(internal));
    std::shared_ptr<EsImage> image;
    if (level == 0) upload(S, image, 0, internal, w, h, rgba);
    const bool run_now = S.compile_mode == GL_COMPILE_AND_EXECUTE;
    // The list holds the level 0 image itself, so its bytes are not kept. Other levels keep their
    // converted bytes to upload when the list runs.
    auto command = [image, level, internal, w, h, rgba = level == 0 ? std::vector<uint8_t>{} : rgba] {
      // The command looks up the current state when it runs, so it acts on whichever texture is
      // bound at that time.
      State* now = current_state();
      if (now == nullptr) return;
      now->flush();
      Texture& t = now->bound_texture();
      if (level == 0) {
        // After this, the texture shares the list's image, and use_count exceeds 1 until the
        // texture is redefined.
        t.image = image;
      } else {
        // A level above 0 is uploaded only into an image that the texture owns alone.
        if (!t.image || t.image.use_count() > 1) return;  // no level 0 of its own
        upload(*now, t.image, level, internal, w, h, rgba);
      }
    };
    S.building.push_back(command);
    // COMPILE_AND_EXECUTE also runs the command once now.
    if (run_now) command();
    return;
  }
  VLMR_OUTSIDE_BEGIN();
  if (!check_image(S, target, level, internal, w, h, border, format, type)) return;
  S.flush();
  auto rgba = unpack_rgba(pixels, w, h, format, type, S.pixels);
  to_base(rgba, base_format(internal));
  Texture& t = S.bound_texture();
  // An image a display list shares is replaced, never written into.
  if (t.image && t.image.use_count() > 1) t.image.reset();
  // Levels above 0 need an image that already exists, whether new or left after a shared one was
  // dropped.
  if (level > 0 && !t.image) return S.set_error(GL_INVALID_OPERATION);
  upload(S, t.image, level, internal, w, h, pixels ? rgba : std::vector<uint8_t>{});
}

void glTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h,
                     GLenum format, GLenum type, const void* pixels) {
  VLMR_STATE_OR_RETURN();
  VLMR_OUTSIDE_BEGIN();
  if (target != GL_TEXTURE_2D || format_components(format) == 0 || !transfer_type_known(type))
    return S.set_error(GL_INVALID_ENUM);
  Texture& t = S.bound_texture();
  // The level must already have been defined: with one level recorded, level 1 gives
  // GL_INVALID_OPERATION.
  if (!t.image || level < 0 || static_cast<size_t>(level) >= t.image->levels.size())
    return S.set_error(GL_INVALID_OPERATION);
  const auto size = t.image->levels[level];
  // The rectangle must fit inside the level: x = 30 with w = 4 on a 32-wide level gives 34 > 32
  // and is rejected.
  if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > size.first || y + h > size.second)
    return S.set_error(GL_INVALID_VALUE);
  S.flush();
  auto rgba = unpack_rgba(pixels, w, h, format, type, S.pixels);
  // Texels are converted by the image's own base format, not by the format of this call.
  to_base(rgba, base_format(t.image->internal_format));
  S.es.BindTexture(GL_TEXTURE_2D, t.image->name);
  S.es.TexSubImage2D(GL_TEXTURE_2D, level, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
}

void glTexParameteri(GLenum target, GLenum pname, GLint v) { tex_parameter(target, pname, v); }
void glTexParameterf(GLenum target, GLenum pname, GLfloat v) {
  tex_parameter(target, pname, static_cast<GLint>(v));
}
void glTexParameteriv(GLenum target, GLenum pname, const GLint* v) {
  tex_parameter(target, pname, v[0]);
}
void glTexParameterfv(GLenum target, GLenum pname, const GLfloat* v) {
  tex_parameter(target, pname, static_cast<GLint>(v[0]));
}

void glGetTexParameteriv(GLenum target, GLenum pname, GLint* out) {
  VLMR_STATE_OR_RETURN();
  VLMR_OUTSIDE_BEGIN();
  if (target != GL_TEXTURE_2D) return S.set_error(GL_INVALID_ENUM);
  const Texture& t = S.bound_texture();
  switch (pname) {
    case GL_TEXTURE_MIN_FILTER: *out = t.min_filter; break;
    case GL_TEXTURE_MAG_FILTER: *out = t.mag_filter; break;
    case GL_TEXTURE_WRAP_S: *out = t.wrap_s; break;
    case GL_TEXTURE_WRAP_T: *out = t.wrap_t; break;
    // Every texture reports itself as resident.
    case GL_TEXTURE_RESIDENT: *out = GL_TRUE; break;
    default: S.set_error(GL_INVALID_ENUM);
  }
}
// *out receives 0 whenever the integer query writes nothing.
void glGetTexParameterfv(GLenum target, GLenum pname, GLfloat* out) {
  GLint v = 0;
  glGetTexParameteriv(target, pname, &v);
  *out = static_cast<float>(v);
}

void glGetTexLevelParameteriv(GLenum target, GLint level, GLenum pname, GLint* out) {
  VLMR_STATE_OR_RETURN();
  VLMR_OUTSIDE_BEGIN();
  if (target != GL_TEXTURE_2D) return S.set_error(GL_INVALID_ENUM);
  if (level < 0 || level > 15) return S.set_error(GL_INVALID_VALUE);
  const Texture& t = S.bound_texture();
  // A missing image or level reports a size of 0 and an internal format of 1.
  const bool has = t.image && static_cast<size_t>(level) < t.image->levels.size();
  const auto size = has ? t.image->levels[level] : std::make_pair(0, 0);
  const GLenum base = has ? base_format(t.image->internal_format) : 0;
  switch (pname) {
    case GL_TEXTURE_WIDTH: *out = size.first; break;
    case GL_TEXTURE_HEIGHT: *out = size.second; break;
    case GL_TEXTURE_BORDER: *out = 0; break;
    case GL_TEXTURE_INTERNAL_FORMAT: *out = has && size.first ? t.image->internal_format : 1; break;
    // Colour sizes are 8 only for RGB and RGBA images; luminance and intensity images report 0 for
    // them.
    case GL_TEXTURE_RED_SIZE: case GL_TEXTURE_GREEN_SIZE: case GL_TEXTURE_BLUE_SIZE:
      *out = has && size.first && base != GL_ALPHA && base != GL_LUMINANCE &&
                     base != GL_LUMINANCE_ALPHA && base != GL_INTENSITY ? 8 : 0;
      break;
    case GL_TEXTURE_ALPHA_SIZE:
      *out = has && size.first && (base == GL_RGBA || base == GL_ALPHA || base == GL_LUMINANCE_ALPHA) ? 8 : 0;
      break;
    case GL_TEXTURE_LUMINANCE_SIZE:
      *out = has && size.first && (base == GL_LUMINANCE || base == GL_LUMINANCE_ALPHA) ? 8 : 0;
      break;
    default: S.set_error(GL_INVALID_ENUM);
  }
}

void glGetTexImage(GLenum target, GLint level, GLenum format, GLenum type, void* pixels) {
  VLMR_STATE_OR_RETURN();
  VLMR_OUTSIDE_BEGIN();
  if (target != GL_TEXTURE_2D || format_components(format) == 0 || !transfer_type_known(type))
    return S.set_error(GL_INVALID_ENUM);
  if (level < 0 || level > 15) return S.set_error(GL_INVALID_VALUE);
  const Texture& t = S.bound_texture();
  // A level that is not defined returns without an error and leaves pixels untouched.
  if (!t.image || static_cast<size_t>(level) >= t.image->levels.size()) return;
  const auto [w, h] = t.image->levels[level];
  if (w == 0 || h == 0) return;
  S.flush();
  // Read back through a framebuffer with the level as its colour.
  if (S.read_fbo == 0) S.es.GenFramebuffers(1, &S.read_fbo);
  S.es.BindFramebuffer(GL_FRAMEBUFFER, S.read_fbo);
  S.es.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.image->name,
                            level);
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  S.es.ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  S.es.BindFramebuffer(GL_FRAMEBUFFER, 0);
  const GLenum base = base_format(t.image->internal_format);
  // These formats were spread to grey on upload, so zeroing green and blue leaves the value in red
  // only.
  if (base == GL_LUMINANCE || base == GL_LUMINANCE_ALPHA || base == GL_INTENSITY)
    for (size_t i = 0; i < rgba.size(); i += 4) rgba[i + 1] = rgba[i + 2] = 0;
  pack_rgba(rgba.data(), w, h, format, type, S.pixels, pixels);
}

void glTexEnvi(GLenum target, GLenum pname, GLint v) { tex_env(target, pname, {float(v), 0, 0, 0}); }
void glTexEnvf(GLenum target, GLenum pname, GLfloat v) { tex_env(target, pname, {v, 0, 0, 0}); }
void glTexEnvfv(GLenum target, GLenum pname, const GLfloat* v) {
  // Only the colour takes four values; the mode reads just v[0].
  tex_env(target, pname, pname == GL_TEXTURE_ENV_COLOR ? Vec4{v[0], v[1], v[2], v[3]} : Vec4{v[0], 0, 0, 0});
}
void glTexEnviv(GLenum target, GLenum pname, const GLint* v) {
  glTexEnvi(target, pname, v[0]);
}

void glGetTexEnviv(GLenum target, GLenum pname, GLint* out) {
  VLMR_STATE_OR_RETURN();
  VLMR_OUTSIDE_BEGIN();
  if (target != GL_TEXTURE_ENV || pname != GL_TEXTURE_ENV_MODE) return S.set_error(GL_INVALID_ENUM);
  *out = S.texturing.env_mode;
}

void glTexGeni(GLenum coord, GLenum pname, GLint v) { tex_gen(coord, pname, {float(v), 0, 0, 0}); }
void glTexGenf(GLenum coord, GLenum pname, GLfloat v) { tex_gen(coord, pname, {v, 0, 0, 0}); }
void glTexGenfv(GLenum coord, GLenum pname, const GLfloat* v) {
  // The mode takes one value, and each plane takes four.
  tex_gen(coord, pname, pname == GL_TEXTURE_GEN_MODE ? Vec4{v[0], 0, 0, 0} : Vec4{v[0], v[1], v[2], v[3]});
}
void glTexGeniv(GLenum coord, GLenum pname, const GLint* v) {
  tex_gen(coord, pname, pname == GL_TEXTURE_GEN_MODE ? Vec4{float(v[0]), 0, 0, 0}
                                                      : Vec4{float(v[0]), float(v[1]), float(v[2]), float(v[3])});
}

void glGetTexGeniv(GLenum coord, GLenum pname, GLint* out) {
  VLMR_STATE_OR_RETURN();
  VLMR_OUTSIDE_BEGIN();
  const int i = gen_index(coord);
  if (i < 0) return S.set_error(GL_INVALID_ENUM);
  const TexGen& g = S.texturing.gen[i];
  const Vec4* plane = nullptr;
  switch (pname) {
    // The mode returns at once; a plane is written as four values.
    case GL_TEXTURE_GEN_MODE: *out = g.mode; return;
    case GL_OBJECT_PLANE: plane = &g.object_plane; break;
    case GL_EYE_PLANE: plane = &g.eye_plane; break;
    default: return S.set_error(GL_INVALID_ENUM);
  }
  // Each plane value is truncated toward zero, so 0.5 reads back as 0.
  for (int k = 0; k < 4; ++k) out[k] = static_cast<GLint>((*plane)[k]);
}

}  // extern "C"
