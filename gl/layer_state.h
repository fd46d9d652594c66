// The layer's state for one GL context: everything GL 1.1 keeps that ES 3
// does not (matrices, lights, materials, texture environment, display lists,
// the vertex being built), plus the ES objects the layer draws with. Grouped
// as glPushAttrib groups them, so the attribute stack copies whole groups.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "es_api.h"
#include "matrix4.h"

namespace vlmr::gl {

constexpr int kLights = 8;
constexpr int kClipPlanes = 6;
constexpr int kMatrixDepth = 32;       // modelview stack, as Mesa
constexpr int kOtherMatrixDepth = 10;  // projection and texture stacks
constexpr int kAttribDepth = 16;
constexpr int kListNesting = 64;

using Vec4 = std::array<float, 4>;

struct Light {
  Vec4 ambient{0, 0, 0, 1}, diffuse{0, 0, 0, 1}, specular{0, 0, 0, 1};
  Vec4 position{0, 0, 1, 0};  // in eye coordinates, as given (w kept)
  std::array<float, 3> spot_direction{0, 0, -1};
  float spot_exponent = 0, spot_cutoff = 180;
  float constant = 1, linear = 0, quadratic = 0;
};

struct Material {
  Vec4 ambient{0.2f, 0.2f, 0.2f, 1}, diffuse{0.8f, 0.8f, 0.8f, 1}, specular{0, 0, 0, 1},
      emission{0, 0, 0, 1};
  float shininess = 0;
};

// GL_CURRENT_BIT
struct Current {
  Vec4 color{1, 1, 1, 1};
  std::array<float, 3> normal{0, 0, 1};
  Vec4 texcoord{0, 0, 0, 1};
};

// GL_LIGHTING_BIT (with the lighting enables)
struct Lighting {
  std::array<Light, kLights> lights;
  std::array<Material, 2> material;  // front, back
  Vec4 model_ambient{0.2f, 0.2f, 0.2f, 1};
  bool local_viewer = false, two_side = false;
  GLenum shade_model = GL_SMOOTH;
  GLenum color_material_face = GL_FRONT_AND_BACK, color_material_mode = GL_AMBIENT_AND_DIFFUSE;
  bool enabled = false, color_material = false;
  uint8_t lights_on = 0;  // a bit a light
};

struct TexGen {
  GLenum mode = GL_EYE_LINEAR;
  Vec4 object_plane{0, 0, 0, 0}, eye_plane{0, 0, 0, 0};
};

// GL_TEXTURE_BIT (unit 0; GL 1.1 has one)
struct Texturing {
  GLuint bound = 0;
  bool enabled_2d = false;
  GLenum env_mode = GL_MODULATE;
  Vec4 env_color{0, 0, 0, 0};
  std::array<TexGen, 4> gen;  // S, T, R, Q
  uint8_t gen_on = 0;         // a bit a coordinate
};

// GL_COLOR_BUFFER_BIT
struct ColorBuffer {
  bool blend = false, alpha_test = false, dither = true;
  GLenum blend_src = GL_ONE, blend_dst = GL_ZERO;
  GLenum alpha_func = GL_ALWAYS;
  float alpha_ref = 0;
  Vec4 clear{0, 0, 0, 0};
  std::array<bool, 4> mask{true, true, true, true};
  GLenum draw_buffer = GL_BACK;
};

// GL_DEPTH_BUFFER_BIT
struct DepthBuffer {
  bool test = false, mask = true;
  GLenum func = GL_LESS;
  double clear = 1;
};

// GL_STENCIL_BUFFER_BIT
struct StencilBuffer {
  bool test = false;
  GLenum func = GL_ALWAYS, fail = GL_KEEP, zfail = GL_KEEP, zpass = GL_KEEP;
  GLint ref = 0;
  GLuint value_mask = ~0u, write_mask = ~0u;
  GLint clear = 0;
};

// GL_POLYGON_BIT
struct Polygon {
  bool cull = false;
  GLenum cull_face = GL_BACK, front_face = GL_CCW;
  GLenum mode_front = GL_FILL, mode_back = GL_FILL;
  bool smooth = false;
};

// GL_TRANSFORM_BIT
struct Transform {
  GLenum matrix_mode = GL_MODELVIEW;
  bool normalize = false, rescale = false;
  std::array<Vec4, kClipPlanes> clip_planes{};  // eye coordinates
  uint8_t clip_on = 0;
};

// GL_VIEWPORT_BIT and GL_SCISSOR_BIT
struct Viewport {
  GLint x = 0, y = 0;
  GLsizei width = 0, height = 0;
  double near_value = 0, far_value = 1;
};
struct Scissor {
  bool test = false;
  GLint x = 0, y = 0;
  GLsizei width = 0, height = 0;
};

// GL_LINE_BIT, GL_POINT_BIT, GL_HINT_BIT, GL_LIST_BIT
struct Raster {
  float line_width = 1, point_size = 1;
  bool line_smooth = false, point_smooth = false;
};
struct Hints {
  GLenum perspective = GL_DONT_CARE, point = GL_DONT_CARE, line = GL_DONT_CARE,
         polygon = GL_DONT_CARE, fog = GL_DONT_CARE;
};

// The pixel store (glPushClientAttrib).
struct PixelStore {
  GLint pack_alignment = 4, pack_row_length = 0, pack_skip_rows = 0, pack_skip_pixels = 0;
  GLint unpack_alignment = 4, unpack_row_length = 0, unpack_skip_rows = 0,
        unpack_skip_pixels = 0;
  bool pack_swap = false, pack_lsb = false, unpack_swap = false, unpack_lsb = false;
};

// One image as ES holds it: always RGBA8, whatever GL format it came in.
struct EsImage {
  GLuint name = 0;
  GLsizei width = 0, height = 0;
  GLint internal_format = 0;  // as given to glTexImage2D
  bool has_rgb = true, has_alpha = true;
  std::vector<std::pair<GLsizei, GLsizei>> levels;  // sizes by level (0,0 = none)
  std::array<GLint, 4> applied{};  // ES sampling parameters last set: min, mag, wrap s, t
  const EsApi* es = nullptr;
  ~EsImage();
};

struct Texture {
  std::shared_ptr<EsImage> image;  // shared with display lists that uploaded it
  GLenum min_filter = GL_NEAREST_MIPMAP_LINEAR, mag_filter = GL_LINEAR;
  GLenum wrap_s = GL_REPEAT, wrap_t = GL_REPEAT;
  bool complete() const;
};

// The state a generated program depends on; programs are cached by it.
struct ShaderKey {
  uint8_t lights = 0;       // lights on (0 when lighting is off)
  bool lighting = false, two_side = false, local_viewer = false, normalize = false;
  uint8_t color_material = 0;  // 0 off, else 1 + index of (face, mode)
  bool texture = false, tex_rgb = true, tex_alpha = true;
  GLenum env_mode = GL_MODULATE;
  std::array<uint8_t, 4> gen{};  // 0 off, else 1 + mode index, per coordinate
  bool flat = false, alpha_test = false, wide_lines = false, points = false;
  GLenum alpha_func = GL_ALWAYS;
  uint8_t clip = 0;
  bool operator==(const ShaderKey&) const = default;
  std::string text() const;  // a unique spelling, the cache key
};

struct Program {
  GLuint name = 0;
  std::unordered_map<std::string, GLint> uniforms;
  GLint at(const std::string& uniform);
  const EsApi* es = nullptr;
};

// A vertex as the batch holds it: position, normal, colour, texture coordinate.
struct Vertex {
  float pos[4], normal[3], color[4], tex[4];
};
// For a wide line: the segment's other end and which corner this vertex is.
struct LineCorner {
  float other[4], corner[2];
};

enum class BatchKind { none, points, lines, wide_lines, triangles };

using ListCommand = std::function<void()>;

struct AttribFrame {
  GLbitfield mask;
  Current current;
  Lighting lighting;
  Texturing texturing;
  ColorBuffer color;
  DepthBuffer depth;
  StencilBuffer stencil;
  Polygon polygon;
  Transform transform;
  Viewport viewport;
  Scissor scissor;
  Raster raster;
  Hints hints;
  GLuint list_base;
  bool normalize;
};

struct State {
  EsApi es;
  bool ready = false;

  // Errors: the first one since the last glGetError.
  GLenum error = GL_NO_ERROR;
  void set_error(GLenum e) {
    if (error == GL_NO_ERROR) error = e;
  }

  Current current;
  Lighting lighting;
  Texturing texturing;
  ColorBuffer color;
  DepthBuffer depth;
  StencilBuffer stencil;
  Polygon polygon;
  Transform transform;
  Viewport viewport;
  Scissor scissor;
  Raster raster;
  Hints hints;
  PixelStore pixels;
  GLenum read_buffer = GL_BACK;

  std::vector<Matrix4> modelview{Matrix4::identity()}, projection{Matrix4::identity()},
      texture_matrix{Matrix4::identity()};
  std::vector<Matrix4>& stack();

  std::vector<AttribFrame> attribs;
  std::vector<PixelStore> client_attribs;

  // Textures by GL name (0 is the default texture).
  std::unordered_map<GLuint, Texture> textures;
  GLuint next_texture = 1;
  Texture& bound_texture() { return textures[texturing.bound]; }

  // Display lists.
  std::map<GLuint, std::vector<ListCommand>> lists;
  GLuint list_base = 0;
  GLuint compiling = 0;  // the list being built (0: none)
  GLenum compile_mode = GL_COMPILE;
  std::vector<ListCommand> building;
  int call_depth = 0;
  // True when this call is recorded and not to be run now.
  bool record(ListCommand command) {
    if (compiling == 0 || call_depth > 0) return false;
    building.push_back(std::move(command));
    return compile_mode == GL_COMPILE;
  }

  // glBegin..glEnd: the primitive being built.
  GLenum begin_mode = 0;
  bool inside_begin = false;
  bool begin_in_list = false;  // the primitive comes from a display list
  std::vector<Vertex> primitive;

  // The batch: assembled vertices waiting for one draw.
  BatchKind batch_kind = BatchKind::none;
  std::vector<Vertex> batch;
  std::vector<LineCorner> corners;
  void flush();  // draws the batch, if any

  // ES objects.
  GLuint vao = 0, vbo = 0, corner_vbo = 0, read_fbo = 0;
  std::unordered_map<std::string, std::unique_ptr<Program>> programs;
  float max_point_size = 1;
  int width_hint = 0;

  // The ES state last set, so it is set again only when it changes.
  ShaderKey key_now() const;
};

// The state of the current context (made on first use), or nullptr when no
// context is current or the current one is not OpenGL ES 3.
State* current_state();

// For the entry points: the current state, with GL_INVALID_OPERATION
// recorded for a call between glBegin and glEnd that may not be there.
#define VLMR_STATE_OR_RETURN(...)                                    \
  ::vlmr::gl::State* S_ = ::vlmr::gl::current_state();               \
  if (S_ == nullptr) return __VA_ARGS__;                             \
  ::vlmr::gl::State& S = *S_
#define VLMR_OUTSIDE_BEGIN(...)                                      \
  if (S.inside_begin) {                                              \
    S.set_error(GL_INVALID_OPERATION);                               \
    return __VA_ARGS__;                                              \
  }

void apply_fragment_state(State& S);  // sets the ES state that mirrors GL's
void draw_batch(State& S);            // the batch, through its generated program
void end_primitive(State& S);         // assembles the primitive into the batch

}  // namespace vlmr::gl
