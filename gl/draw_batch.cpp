// Drawing the batch: the program for the state key (made once, then taken
// from the cache), its uniforms from the layer's state, the texture and the
// vertices, in one draw.
#include <cmath>
#include <cstddef>
#include <cstdio>

#include "layer_state.h"
#include "shader_text.h"

namespace vlmr::gl {
namespace {

// Compiles one generated shader and returns its name even when compilation fails. A failure is
// only written to stderr: the info log, cut to 2048 bytes, followed by the source.
GLuint compile(const EsApi& es, GLenum kind, const std::string& text) {
  const GLuint shader = es.CreateShader(kind);
  const char* source = text.c_str();
  es.ShaderSource(shader, 1, &source, nullptr);
  es.CompileShader(shader);
  GLint ok = 0;
  es.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = "";
    es.GetShaderInfoLog(shader, sizeof log, nullptr, log);
    std::fprintf(stderr, "velmora: GL layer: a generated shader does not compile:\n%s\n%s\n", log,
                 source);
  }
  return shader;
}

// Programs are cached by the key's text, so two keys that print the same text share one program.
// On a miss, the shaders are compiled, linked and then deleted. The deletion only marks them, and
// GL frees them once the program is gone.
Program& program_for(State& S, const ShaderKey& key) {
  auto& slot = S.programs[key.text()];
  if (slot) return *slot;
  slot = std::make_unique<Program>();
  // Program::at reads locations through this pointer, and vlmr_gl_layer_forget_context sets it to
  // null when the context dies.
  slot->es = &S.es;
  const EsApi& es = S.es;
  const GLuint vs = compile(es, GL_VERTEX_SHADER, vertex_shader_text(key));
  const GLuint fs = compile(es, GL_FRAGMENT_SHADER, fragment_shader_text(key));
  slot->name = es.CreateProgram();
  es.AttachShader(slot->name, vs);
  es.AttachShader(slot->name, fs);
  es.LinkProgram(slot->name);
  es.DeleteShader(vs);
  es.DeleteShader(fs);
  GLint ok = 0;
  es.GetProgramiv(slot->name, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = "";
    es.GetProgramInfoLog(slot->name, sizeof log, nullptr, log);
    std::fprintf(stderr, "velmora: GL layer: a generated program does not link: %s\n", log);
  }
  // Uniform1i writes to the program in use, so the program is made current first. The sampler is
  // set to unit 0 once here rather than on every draw.
  es.UseProgram(slot->name);
  if (key.texture) es.Uniform1i(slot->at("u_sampler"), 0);
  return *slot;
}

// Binds the bound texture's ES image. Filters and wraps are sent only when they differ from the
// last set applied to that image, which is kept in image.applied. t.image is used without a check:
// draw_batch calls this only when key.texture is set, key_now sets that only for a complete
// texture, and complete() requires an image.
void set_textures(State& S) {
  Texture& t = S.bound_texture();
  EsImage& image = *t.image;
  S.es.BindTexture(GL_TEXTURE_2D, image.name);
  // ES has no GL_CLAMP, so it becomes GL_CLAMP_TO_EDGE; other wrap modes pass through unchanged.
  auto wrap = [](GLenum w) { return static_cast<GLint>(w == GL_CLAMP ? GL_CLAMP_TO_EDGE : w); };
  const std::array<GLint, 4> wanted = {static_cast<GLint>(t.min_filter),
                                       static_cast<GLint>(t.mag_filter), wrap(t.wrap_s),
                                       wrap(t.wrap_t)};
  if (image.applied == wanted) return;
  image.applied = wanted;
  S.es.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, wanted[0]);
  S.es.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, wanted[1]);
  S.es.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wanted[2]);
  S.es.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wanted[3]);
}

// Uniform names by light and by side, spelt once rather than on every draw.
struct LightNames {
  std::string ambient, diffuse, specular, position, spot_direction, attenuation, spot;
};
struct SideNames {
  std::string ambient, diffuse, specular, emission, shininess;
};
// Built on the first call; C++ initialises a function-local static in a thread-safe way. For i =
// 2, the diffuse name is "u_light_diffuse[2]".
const std::array<LightNames, kLights>& light_names() {
  static const auto names = [] {
    std::array<LightNames, kLights> n;
    for (int i = 0; i < kLights; ++i) {
      const std::string at = "[" + std::to_string(i) + "]";
      n[i] = {"u_light_ambient" + at, "u_light_diffuse" + at, "u_light_specular" + at,
              "u_light_position" + at, "u_light_spot_direction" + at,
              "u_light_attenuation" + at, "u_light_spot" + at};
    }
    return n;
  }();
  return names;
}
const std::array<SideNames, 2>& side_names() {
  static const auto names = [] {
    std::array<SideNames, 2> n;
    for (int i = 0; i < 2; ++i) {
      const std::string at = "[" + std::to_string(i) + "]";
      n[i] = {"u_material_ambient" + at, "u_material_diffuse" + at, "u_material_specular" + at,
              "u_material_emission" + at, "u_material_shininess" + at};
    }
    return n;
  }();
  return names;
}

void set_lighting_uniforms(State& S, Program& p, const ShaderKey& key) {
  const EsApi& es = S.es;
  const Lighting& L = S.lighting;
  for (int i = 0; i < kLights; ++i) {
    // Only lights whose bit is set in key.lights get uniforms. For example, lights = 0b101 sends
    // lights 0 and 2.
    if (!(key.lights & (1 << i))) continue;
    const Light& l = L.lights[i];
    const LightNames& n = light_names()[i];
    es.Uniform4fv(p.at(n.ambient), 1, l.ambient.data());
    es.Uniform4fv(p.at(n.diffuse), 1, l.diffuse.data());
    es.Uniform4fv(p.at(n.specular), 1, l.specular.data());
    es.Uniform4fv(p.at(n.position), 1, l.position.data());
    // The spot direction is normalised here, not in the shader. A zero vector is sent unchanged
    // rather than divided by zero.
    float d[3] = {l.spot_direction[0], l.spot_direction[1], l.spot_direction[2]};
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (length > 0)
      for (float& c : d) c /= length;
    es.Uniform3fv(p.at(n.spot_direction), 1, d);
    const float attenuation[3] = {l.constant, l.linear, l.quadratic};
    es.Uniform3fv(p.at(n.attenuation), 1, attenuation);
    // Packs the exponent, the cosine of the cutoff angle and a spot flag. A cutoff of 45 degrees
    // gives cos ≈ 0.7071 and flag 1, while 180, GL's value for no spotlight, gives flag 0.
    const float spot[3] = {l.spot_exponent,
                           static_cast<float>(std::cos(l.spot_cutoff * M_PI / 180.0)),
                           l.spot_cutoff != 180 ? 1.0f : 0.0f};
    es.Uniform3fv(p.at(n.spot), 1, spot);
  }
  // Both sides' materials are sent on every draw, whether or not two-sided lighting is on.
  for (int side = 0; side < 2; ++side) {
    const Material& m = L.material[side];
    const SideNames& n = side_names()[side];
    es.Uniform4fv(p.at(n.ambient), 1, m.ambient.data());
    es.Uniform4fv(p.at(n.diffuse), 1, m.diffuse.data());
    es.Uniform4fv(p.at(n.specular), 1, m.specular.data());
    es.Uniform4fv(p.at(n.emission), 1, m.emission.data());
    es.Uniform1f(p.at(n.shininess), m.shininess);
  }
  es.Uniform4fv(p.at("u_model_ambient"), 1, L.model_ambient.data());
}

void set_uniforms(State& S, Program& p, const ShaderKey& key) {
  const EsApi& es = S.es;
  const Matrix4& mv = S.modelview.back();
  const Matrix4 mvp = S.projection.back() * mv;
  es.UniformMatrix4fv(p.at("u_mvp"), 1, GL_FALSE, mvp.m.data());
  es.UniformMatrix4fv(p.at("u_modelview"), 1, GL_FALSE, mv.m.data());
  const auto nm = mv.normal_matrix();
  es.UniformMatrix3fv(p.at("u_normal_matrix"), 1, GL_FALSE, nm.data());
  if (key.texture) {
    es.UniformMatrix4fv(p.at("u_texture_matrix"), 1, GL_FALSE, S.texture_matrix.back().m.data());
    es.Uniform4fv(p.at("u_env_color"), 1, S.texturing.env_color.data());
    for (int i = 0; i < 4; ++i) {
      if (!key.gen[i]) continue;
      // Plane names are spelt on each draw, unlike the cached light and material names.
      const std::string at = "[" + std::to_string(i) + "]";
      es.Uniform4fv(p.at("u_object_plane" + at), 1, S.texturing.gen[i].object_plane.data());
      es.Uniform4fv(p.at("u_eye_plane" + at), 1, S.texturing.gen[i].eye_plane.data());
    }
  }
  if (key.lighting) set_lighting_uniforms(S, p, key);
  if (key.points) {
    // Rounded, as Mesa rounds an aliased point's size, and kept in range.
    float size = std::floor(S.raster.point_size + 0.5f);
    // A size of 2.4 becomes 2, and 0.3 rounds to 0 and is raised to 1. The upper bound is the ES
    // maximum read from GL_ALIASED_POINT_SIZE_RANGE when the state was made.
    size = size < 1 ? 1 : size > S.max_point_size ? S.max_point_size : size;
    es.Uniform1f(p.at("u_point_size"), size);
  }
  if (key.wide_lines) {
    // Sends half the viewport size in pixels and half the rounded line width; a width of 2.6
    // rounds to 3 and sends 1.5.
    es.Uniform2f(p.at("u_half_viewport"), S.viewport.width / 2.0f, S.viewport.height / 2.0f);
    es.Uniform1f(p.at("u_half_width"), std::floor(S.raster.line_width + 0.5f) / 2.0f);
  }
  if (key.alpha_test) es.Uniform1f(p.at("u_alpha_ref"), S.color.alpha_ref);
  // All kClipPlanes planes go in one call starting at clip_planes[0], so the planes must lie next
  // to each other in memory, enabled or not.
  if (key.clip)
    es.Uniform4fv(p.at("u_clip_plane"), kClipPlanes, S.transform.clip_planes[0].data());
}

}  // namespace

// Looks each uniform name up once per program and caches the answer, including -1 for names the
// program lacks. GL ignores a Uniform call at location -1, so such uniforms are skipped silently.
GLint Program::at(const std::string& uniform) {
  auto found = uniforms.find(uniform);
  if (found != uniforms.end()) return found->second;
  const GLint location = es->GetUniformLocation(name, uniform.c_str());
  uniforms.emplace(uniform, location);
  return location;
}

// Lighting details are filled only when lighting is on, and texture fields only when texturing
// applies. States that differ only in settings that go unused therefore give the same key.
ShaderKey State::key_now() const {
  ShaderKey k;
  const Lighting& L = lighting;
  k.lighting = L.enabled;
  if (L.enabled) {
    k.lights = L.lights_on;
    k.two_side = L.two_side;
    k.local_viewer = L.local_viewer;
    if (L.color_material) {
      // Color material is packed as 1 + face * 5 + mode, with 0 meaning off. Face is 0 for
      // GL_FRONT, 1 for GL_BACK and 2 for anything else. Mode is 0 to 3 for ambient, diffuse,
      // specular and emission, and 4 otherwise. GL_FRONT_AND_BACK with GL_AMBIENT_AND_DIFFUSE
      // gives 1 + 2 * 5 + 4 = 15.
      const int face = L.color_material_face == GL_FRONT ? 0 : L.color_material_face == GL_BACK ? 1 : 2;
      int mode = 4;
      switch (L.color_material_mode) {
        case GL_AMBIENT: mode = 0; break;
        case GL_DIFFUSE: mode = 1; break;
        case GL_SPECULAR: mode = 2; break;
        case GL_EMISSION: mode = 3; break;
        default: break;
      }
      k.color_material = static_cast<uint8_t>(1 + face * 5 + mode);
    }
  }
  k.normalize = transform.normalize || transform.rescale;
  auto found = textures.find(texturing.bound);
  // Texturing counts only when it is enabled, the bound name has a record and that texture is
  // complete; otherwise the batch draws untextured.
  if (texturing.enabled_2d && found != textures.end() && found->second.complete()) {
    k.texture = true;
    k.tex_rgb = found->second.image->has_rgb;
    k.tex_alpha = found->second.image->has_alpha;
    k.env_mode = texturing.env_mode;
    for (int i = 0; i < 4; ++i) {
      // Each enabled coordinate with a known mode gets a code from 1 to 5; 0 leaves it
      // ungenerated.
      if (!(texturing.gen_on & (1 << i))) continue;
      switch (texturing.gen[i].mode) {
        case GL_OBJECT_LINEAR: k.gen[i] = 1; break;
        case GL_EYE_LINEAR: k.gen[i] = 2; break;
        case GL_SPHERE_MAP: k.gen[i] = 3; break;
        case GL_REFLECTION_MAP: k.gen[i] = 4; break;
        case GL_NORMAL_MAP: k.gen[i] = 5; break;
        default: break;
      }
    }
  }
  k.flat = L.shade_model == GL_FLAT;
  // An alpha test that always passes is keyed as off, with its function as GL_ALWAYS, so it shares
  // the program of no test.
  k.alpha_test = color.alpha_test && color.alpha_func != GL_ALWAYS;
  k.alpha_func = k.alpha_test ? color.alpha_func : GL_ALWAYS;
  k.clip = transform.clip_on;
  k.points = batch_kind == BatchKind::points;
  k.wide_lines = batch_kind == BatchKind::wide_lines;
  return k;
}

// Draws the whole batch with one DrawArrays. UseProgram must come before set_uniforms, which
// writes to the program in use. The vertex data is uploaded again on every draw with
// GL_STREAM_DRAW.
void draw_batch(State& S) {
  const EsApi& es = S.es;
  const ShaderKey key = S.key_now();
  Program& p = program_for(S, key);
  es.UseProgram(p.name);
  set_uniforms(S, p, key);
  if (key.texture) set_textures(S);

  es.BindVertexArray(S.vao);
  es.BindBuffer(GL_ARRAY_BUFFER, S.vbo);
  es.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(S.batch.size() * sizeof(Vertex)),
                S.batch.data(), GL_STREAM_DRAW);
  const GLsizei stride = sizeof(Vertex);
  // Each attribute pointer captures the buffer bound when it is set, so these four keep reading
  // S.vbo after corner_vbo is bound below.
  es.VertexAttribPointer(kPosition, 4, GL_FLOAT, GL_FALSE, stride,
                         reinterpret_cast<void*>(offsetof(Vertex, pos)));
  es.VertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, stride,
                         reinterpret_cast<void*>(offsetof(Vertex, normal)));
  es.VertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, stride,
                         reinterpret_cast<void*>(offsetof(Vertex, color)));
  es.VertexAttribPointer(kTexCoord, 4, GL_FLOAT, GL_FALSE, stride,
                         reinterpret_cast<void*>(offsetof(Vertex, tex)));
  for (GLuint a = kPosition; a <= kTexCoord; ++a) es.EnableVertexAttribArray(a);

  // Wide lines stay GL_TRIANGLES, drawn from corner data that must hold one LineCorner per batch
  // vertex. Batch kinds other than lines and points are also drawn as triangles.
  GLenum mode = GL_TRIANGLES;
  if (key.wide_lines) {
    es.BindBuffer(GL_ARRAY_BUFFER, S.corner_vbo);
    es.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(S.corners.size() * sizeof(LineCorner)),
                  S.corners.data(), GL_STREAM_DRAW);
    es.VertexAttribPointer(kOther, 4, GL_FLOAT, GL_FALSE, sizeof(LineCorner),
                           reinterpret_cast<void*>(offsetof(LineCorner, other)));
    es.VertexAttribPointer(kCorner, 2, GL_FLOAT, GL_FALSE, sizeof(LineCorner),
                           reinterpret_cast<void*>(offsetof(LineCorner, corner)));
    es.EnableVertexAttribArray(kOther);
    es.EnableVertexAttribArray(kCorner);
    // A line is never culled, though its quads are triangles here.
    if (S.polygon.cull) es.Disable(GL_CULL_FACE);
  } else {
    // Turned off for other batches so they do not stay enabled after a wide-line draw.
    es.DisableVertexAttribArray(kOther);
    es.DisableVertexAttribArray(kCorner);
    if (S.batch_kind == BatchKind::lines) mode = GL_LINES;
    if (S.batch_kind == BatchKind::points) mode = GL_POINTS;
  }
  es.DrawArrays(mode, 0, static_cast<GLsizei>(S.batch.size()));
  // Culling is turned back on only when the state has it on, matching the Disable above.
  if (key.wide_lines && S.polygon.cull) es.Enable(GL_CULL_FACE);
}

}  // namespace vlmr::gl
