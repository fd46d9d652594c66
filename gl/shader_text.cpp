// Writes the generated programs' source, one feature at a time, so a program
// holds only what its state needs.
#include "shader_text.h"

namespace vlmr::gl {
namespace {


// A material property for one side: the vertex colour when colour material
// tracks it, else the uniform.
std::string property(const ShaderKey& key, int side, const char* name) {
  // Builds the uniform name from the property and side, so side 1 and "diffuse" give
  // "u_material_diffuse[1]"; with colour material off (key value 0) that uniform is always the
  // answer.
  const std::string uniform = std::string("u_material_") + name + "[" + std::to_string(side) + "]";
  if (key.color_material == 0) return uniform;
  // The key packs face and mode as 1 + face * 5 + mode, so 0 stays free for "off". For example, 7
  // gives 6, which is face 1 (back) and mode 1 (diffuse).
  const int face = (key.color_material - 1) / 5;  // 0 front, 1 back, 2 both
  const int mode = (key.color_material - 1) % 5;  // ambient, diffuse, specular, emission, both
  // A face of 2 tracks both sides; otherwise only the side that matches the face takes the vertex
  // colour.
  if (face != 2 && face != side) return uniform;
  const std::string n = name;
  const bool tracked = (mode == 0 && n == "ambient") || (mode == 1 && n == "diffuse") ||
                       (mode == 2 && n == "specular") || (mode == 3 && n == "emission") ||
                       (mode == 4 && (n == "ambient" || n == "diffuse"));
  // With key 7, side 1 "diffuse" becomes "a_color", while side 0 "diffuse" and side 1 "ambient"
  // keep their uniforms.
  return tracked ? "a_color" : uniform;
}

// Emits one GLSL block that lights one side. Side 1 negates the normal and writes v_back instead
// of v_color. The colour starts as emission plus material ambient times the model ambient, and
// each enabled light then adds its terms.
std::string lit_color(const ShaderKey& key, int side) {
  const std::string s = std::to_string(side);
  std::string t;
  t += "  {\n    vec3 n = " + std::string(side ? "-normal" : "normal") + ";\n";
  t += "    vec4 ma = " + property(key, side, "ambient") + ";\n";
  t += "    vec4 md = " + property(key, side, "diffuse") + ";\n";
  t += "    vec4 ms = " + property(key, side, "specular") + ";\n";
  t += "    vec4 me = " + property(key, side, "emission") + ";\n";
  t += "    vec3 c = me.rgb + ma.rgb * u_model_ambient.rgb;\n";
  // Only lights whose bit is set in key.lights get a block, so lights = 5 emits code for lights 0
  // and 2 and nothing for the rest.
  for (int i = 0; i < kLights; ++i) {
    if (!(key.lights & (1 << i))) continue;
    const std::string l = "[" + std::to_string(i) + "]";
    // att starts at 1.0, so a directional light (w == 0) is never attenuated and uses its
    // normalised position as the direction VP.
    t += "    {\n      vec4 P = u_light_position" + l + ";\n      vec3 VP; float att = 1.0;\n";
    // A positional light's position is divided by its w, as Mesa does.
    t += "      if (P.w != 0.0) {\n        vec3 d = P.xyz / P.w - eye;\n"
         "        float dist = length(d);\n        VP = d / dist;\n"
         "        att = 1.0 / (u_light_attenuation" + l + ".x + u_light_attenuation" + l +
         ".y * dist + u_light_attenuation" + l + ".z * dist * dist);\n"
         "      } else {\n        VP = normalize(P.xyz);\n      }\n";
    // A non-zero .z marks a spot light. The cosine sd between the spot direction and the
    // light-to-vertex direction is compared with .y, and inside the cone it is raised to the .x
    // exponent. Outside the cone, att becomes 0 and removes every term of this light.
    t += "      if (u_light_spot" + l + ".z != 0.0) {\n"
         "        float sd = dot(-VP, u_light_spot_direction" + l + ");\n"
         "        att *= sd >= u_light_spot" + l + ".y ? pow(max(sd, 0.0), u_light_spot" + l +
         ".x) : 0.0;\n      }\n";
    // The ambient term is added before the facing test, so it counts even when the light is behind
    // the surface.
    t += "      c += att * ma.rgb * u_light_ambient" + l + ".rgb;\n";
    t += "      float nl = dot(n, VP);\n      if (nl > 0.0) {\n"
         "        c += att * nl * md.rgb * u_light_diffuse" + l + ".rgb;\n";
    // A local viewer uses the real direction from the vertex to the eye for the half vector;
    // otherwise the viewer is taken to lie along +z.
    t += key.local_viewer ? "        vec3 h = normalize(VP + normalize(-eye));\n"
                          : "        vec3 h = normalize(VP + vec3(0.0, 0.0, 1.0));\n";
    // Specular light is added only when both n·VP and n·h are positive, and it uses this side's
    // shininess.
    t += "        float nh = dot(n, h);\n"
         "        if (nh > 0.0) c += att * pow(nh, u_material_shininess[" + s + "]) * ms.rgb * u_light_specular" + l + ".rgb;\n"
         "      }\n    }\n";
  }
  // Alpha comes from the diffuse property alone, and the sum is clamped to [0, 1].
  t += std::string("    ") + (side ? "v_back" : "v_color") + " = clamp(vec4(c, md.a), 0.0, 1.0);\n  }\n";
  return t;
}

}  // namespace

// Writes every key field as decimal followed by a comma, so equal keys give equal strings. The
// commas keep fields apart: lights 1 followed by lighting 12 cannot match lights 11 followed by
// lighting 2.
std::string ShaderKey::text() const {
  std::string t;
  auto put = [&](long v) { t += std::to_string(v) + ","; };
  put(lights); put(lighting); put(two_side); put(local_viewer); put(normalize);
  put(color_material); put(texture); put(tex_rgb); put(tex_alpha); put(env_mode);
  for (auto g : gen) put(g);
  put(flat); put(alpha_test); put(wide_lines); put(points); put(alpha_func); put(clip);
  return t;
}

// Emits declarations and statements only for the features the key turns on. The input locations
// 0–5 match the Attribute enum that the batch binds.
std::string vertex_shader_text(const ShaderKey& key) {
  const char* flat = key.flat ? "flat " : "";
  std::string t = "#version 300 es\nprecision highp float;\n";
  t += "layout(location = 0) in vec4 a_position;\nlayout(location = 1) in vec3 a_normal;\n"
       "layout(location = 2) in vec4 a_color;\nlayout(location = 3) in vec4 a_texcoord;\n";
  t += "uniform mat4 u_mvp;\nuniform mat4 u_modelview;\nuniform mat3 u_normal_matrix;\n"
       "uniform mat4 u_texture_matrix;\n";
  // The flat qualifier is taken from the same key.flat as in the fragment text, so the two stages'
  // interpolation always agrees.
  t += std::string(flat) + "out vec4 v_color;\n";
  if (key.two_side) t += std::string(flat) + "out vec4 v_back;\n";
  if (key.texture) t += "out vec4 v_texcoord;\n";
  if (key.clip) t += "out vec4 v_eye;\n";
  if (key.points) t += "uniform float u_point_size;\n";
  if (key.wide_lines)
    t += "layout(location = 4) in vec4 a_other;\nlayout(location = 5) in vec2 a_corner;\n"
         "uniform vec2 u_half_viewport;\nuniform float u_half_width;\n";
  if (key.lighting) {
    t += "uniform vec4 u_light_ambient[8], u_light_diffuse[8], u_light_specular[8], "
         "u_light_position[8];\n"
         "uniform vec3 u_light_spot_direction[8], u_light_attenuation[8], u_light_spot[8];\n"
         "uniform vec4 u_material_ambient[2], u_material_diffuse[2], u_material_specular[2], "
         "u_material_emission[2];\n"
         "uniform float u_material_shininess[2];\nuniform vec4 u_model_ambient;\n";
  }
  // Generation codes 3 and 4 read the reflection vector r. Noting them here lets r and m be
  // computed once, however many coordinates use them.
  bool any_gen = false, sphere = false;
  for (auto g : key.gen) {
    any_gen |= g != 0;
    sphere |= g == 3 || g == 4;
  }
  // The plane uniforms are declared when any coordinate is generated, even though codes 3–5 never
  // read them.
  if (any_gen) t += "uniform vec4 u_object_plane[4], u_eye_plane[4];\n";

  t += "void main() {\n  gl_Position = u_mvp * a_position;\n";
  // The eye position is divided by w so that lighting and sphere maps see a 3D point.
  t += "  vec4 eye4 = u_modelview * a_position;\n  vec3 eye = eye4.xyz / eye4.w;\n";
  t += "  vec3 normal = u_normal_matrix * a_normal;\n";
  if (key.normalize) t += "  normal = normalize(normal);\n";
  if (key.clip) t += "  v_eye = eye4;\n";
  if (key.points) t += "  gl_PointSize = u_point_size;\n";
  if (key.lighting) {
    t += lit_color(key, 0);
    if (key.two_side) t += lit_color(key, 1);
  } else {
    // Without lighting, the vertex colour is only clamped, and the back colour copies the front
    // one.
    t += "  v_color = clamp(a_color, 0.0, 1.0);\n";
    if (key.two_side) t += "  v_back = v_color;\n";
  }
  if (key.texture) {
    t += "  vec4 tc = a_texcoord;\n";
    if (sphere) {
      t += "  vec3 u = normalize(eye);\n  vec3 r = u - 2.0 * normal * dot(normal, u);\n"
           "  float m = 2.0 * sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0) * (r.z + 1.0));\n";
    }
    const char* coord = "xyzw";
    for (int i = 0; i < 4; ++i) {
      const std::string c(1, coord[i]), k = "[" + std::to_string(i) + "]";
      // Codes: 1 uses the object plane, 2 the eye plane, 3 the sphere map (r / m + 0.5), 4 the
      // reflection r, and 5 the normal; 0 keeps the attribute's coordinate.
      switch (key.gen[i]) {
        case 1: t += "  tc." + c + " = dot(a_position, u_object_plane" + k + ");\n"; break;
        case 2: t += "  tc." + c + " = dot(eye4, u_eye_plane" + k + ");\n"; break;
        case 3: t += "  tc." + c + " = r." + c + " / m + 0.5;\n"; break;
        case 4: t += "  tc." + c + " = r." + c + ";\n"; break;
        case 5: t += "  tc." + c + " = normal." + c + ";\n"; break;
        default: break;
      }
    }
    // The texture matrix applies after generation, so it also transforms generated coordinates.
    t += "  v_texcoord = u_texture_matrix * tc;\n";
  }
  // Each vertex carries the line's other end and a corner. d runs along the line in pixels. If the
  // line is more horizontal, for example d = (10, 3), the offset is vertical (0, corner.x * half
  // width). The pixel offset is turned back into clip units by dividing by the half viewport and
  // multiplying by w.
  if (key.wide_lines) {
    // Widened across the minor axis in window space, as Mesa draws wide lines.
    t += "  vec4 o = u_mvp * a_other;\n"
         "  vec2 pw = gl_Position.xy / gl_Position.w * u_half_viewport;\n"
         "  vec2 ow = o.xy / o.w * u_half_viewport;\n"
         "  vec2 d = a_corner.y < 0.5 ? ow - pw : pw - ow;\n"
         "  vec2 off = abs(d.x) >= abs(d.y) ? vec2(0.0, a_corner.x * u_half_width)\n"
         "                                  : vec2(a_corner.x * u_half_width, 0.0);\n"
         "  gl_Position.xy += off / u_half_viewport * gl_Position.w;\n";
  }
  t += "}\n";
  return t;
}

// Must be built from the same key as the vertex text, because every varying it declares (v_back,
// v_texcoord, v_eye) is written there only under the same flags.
std::string fragment_shader_text(const ShaderKey& key) {
  const char* flat = key.flat ? "flat " : "";
  std::string t = "#version 300 es\nprecision highp float;\n";
  t += std::string(flat) + "in vec4 v_color;\n";
  if (key.two_side) t += std::string(flat) + "in vec4 v_back;\n";
  if (key.texture) t += "in vec4 v_texcoord;\nuniform sampler2D u_sampler;\nuniform vec4 u_env_color;\n";
  if (key.clip) t += "in vec4 v_eye;\nuniform vec4 u_clip_plane[6];\n";
  if (key.alpha_test) t += "uniform float u_alpha_ref;\n";
  t += "out vec4 o_color;\nvoid main() {\n";
  // Emits one discard test per set bit, so clip = 5 tests planes 0 and 2; a point with a negative
  // distance to a plane is dropped.
  for (int i = 0; i < kClipPlanes; ++i)
    if (key.clip & (1 << i))
      t += "  if (dot(v_eye, u_clip_plane[" + std::to_string(i) + "]) < 0.0) discard;\n";
  // With two-sided lighting, the facing of the primitive chooses between the colour lit with the
  // normal and the colour lit with the negated normal.
  t += key.two_side ? "  vec4 c = gl_FrontFacing ? v_color : v_back;\n" : "  vec4 c = v_color;\n";
  if (key.texture) {
    t += "  vec4 tx = texture(u_sampler, v_texcoord.xy / v_texcoord.w);\n";
    // Images without alpha keep the fragment's alpha in REPLACE.
    const std::string rgb_a = key.tex_alpha ? "tx.a" : "c.a";
    switch (key.env_mode) {
      case GL_REPLACE:
        t += std::string("  c = vec4(") + (key.tex_rgb ? "tx.rgb" : "c.rgb") + ", " + rgb_a + ");\n";
        break;
      case GL_DECAL:
        // DECAL with alpha blends by the texel alpha; without alpha it replaces the colour. Alpha
        // is left unchanged in both cases.
        t += key.tex_alpha ? "  c.rgb = mix(c.rgb, tx.rgb, tx.a);\n" : "  c.rgb = tx.rgb;\n";
        break;
      case GL_BLEND:
        t += "  c.rgb = mix(c.rgb, u_env_color.rgb, tx.rgb);\n";
        if (key.tex_alpha) t += "  c.a *= tx.a;\n";
        break;
      // MODULATE multiplies only the parts the image has, so an alpha image leaves the colour as
      // it is.
      default:  // GL_MODULATE
        if (key.tex_rgb) t += "  c.rgb *= tx.rgb;\n";
        if (key.tex_alpha) t += "  c.a *= tx.a;\n";
        break;
    }
  }
  // The chosen expression is the discard condition, so each comparison is negated. NEVER always
  // discards, and any other function (ALWAYS) never does.
  if (key.alpha_test) {
    const char* test = "";
    switch (key.alpha_func) {
      case GL_NEVER: test = "true"; break;
      case GL_LESS: test = "!(c.a < u_alpha_ref)"; break;
      case GL_EQUAL: test = "!(c.a == u_alpha_ref)"; break;
      case GL_LEQUAL: test = "!(c.a <= u_alpha_ref)"; break;
      case GL_GREATER: test = "!(c.a > u_alpha_ref)"; break;
      case GL_NOTEQUAL: test = "!(c.a != u_alpha_ref)"; break;
      case GL_GEQUAL: test = "!(c.a >= u_alpha_ref)"; break;
      default: test = "false"; break;
    }
    t += std::string("  if (") + test + ") discard;\n";
  }
  t += "  o_color = c;\n}\n";
  return t;
}

}  // namespace vlmr::gl
