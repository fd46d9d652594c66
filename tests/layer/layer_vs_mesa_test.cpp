// The GL layer against Mesa's own fixed function: each case draws the same
// calls through the layer (on an OpenGL ES 3 context) and through Mesa's
// desktop OpenGL (its entry points taken from libOpenGL by dlsym, on a
// context of its own in this process), and the pictures must agree within
// the visual tests' default tolerance (8 per channel, 0.1% of the pixels).
// The error cases must give the same GL error through both.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "gl_context.h"
#include "vlmr_gl_layer.h"

namespace {

constexpr int kSide = 128;

#define LAYER_TEST_CALLS(X)                                                                    \
  X(Begin) X(End) X(Vertex2f) X(Vertex3f) X(Color3f) X(Color4f) X(Normal3f) X(TexCoord2f)    \
  X(Enable) X(Disable) X(Lightfv) X(LightModeli) X(Materialfv) X(Materialf) X(ColorMaterial) \
  X(ShadeModel) X(MatrixMode) X(LoadIdentity) X(Frustum) X(Ortho) X(Translatef) X(Rotatef)    \
  X(LineWidth) X(PointSize) X(TexGeni) X(TexImage2D) X(TexParameteri) X(BindTexture)          \
  X(GenTextures) X(NewList) X(EndList) X(CallList) X(GenLists) X(Clear) X(ClearColor)         \
  X(StencilFunc) X(StencilOp) X(ClearStencil) X(PolygonMode) X(Viewport) X(ReadPixels)        \
  X(GetError) X(Finish) X(TexEnvi) X(PushMatrix) X(PopMatrix) X(PushAttrib) X(PopAttrib)

// One GL: its entry points by name, without the gl prefix.
struct Gl {
#define LAYER_TEST_MEMBER(name) decltype(&::gl##name) name = nullptr;
  LAYER_TEST_CALLS(LAYER_TEST_MEMBER)
#undef LAYER_TEST_MEMBER
};

Gl layer_gl() {
  Gl gl;
#define LAYER_TEST_OURS(name) gl.name = &::gl##name;
  LAYER_TEST_CALLS(LAYER_TEST_OURS)
#undef LAYER_TEST_OURS
  return gl;
}

// Mesa's desktop OpenGL on a surfaceless pbuffer of its own.
class MesaContext {
 public:
  MesaContext() {
    lib_ = dlopen("libOpenGL.so.0", RTLD_NOW | RTLD_LOCAL);
    if (lib_ == nullptr) return;
#define LAYER_TEST_MESA(name) gl.name = reinterpret_cast<decltype(gl.name)>(dlsym(lib_, "gl" #name));
    LAYER_TEST_CALLS(LAYER_TEST_MESA)
#undef LAYER_TEST_MESA
    auto get_display = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    display_ = get_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (!eglInitialize(display_, nullptr, nullptr) || !eglBindAPI(EGL_OPENGL_API)) return;
    const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                 EGL_OPENGL_BIT, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8,
                                 EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_DEPTH_SIZE, 24,
                                 EGL_STENCIL_SIZE, 8, EGL_NONE};
    EGLConfig config;
    EGLint count = 0;
    if (!eglChooseConfig(display_, attributes, &config, 1, &count) || count < 1) return;
    const EGLint size[] = {EGL_WIDTH, kSide, EGL_HEIGHT, kSide, EGL_NONE};
    surface_ = eglCreatePbufferSurface(display_, config, size);
    context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, nullptr);
    eglBindAPI(EGL_OPENGL_ES_API);  // the layer's contexts are ES ones
  }
  ~MesaContext() {
    if (context_) eglDestroyContext(display_, context_);
    if (surface_) eglDestroySurface(display_, surface_);
  }
  bool ready() const { return context_ != EGL_NO_CONTEXT && gl.Begin != nullptr; }
  void make_current() {
    eglMakeCurrent(display_, surface_, surface_, context_);
    vlmr_gl_layer_make_current(nullptr);
  }
  Gl gl;

 private:
  void* lib_ = nullptr;
  EGLDisplay display_ = EGL_NO_DISPLAY;
  EGLSurface surface_ = EGL_NO_SURFACE;
  EGLContext context_ = EGL_NO_CONTEXT;
};

// Both contexts for the whole suite: made once.
struct Contexts {
  vlmr_test::GlContext layer{kSide, kSide};
  MesaContext mesa;
};
Contexts& contexts() {
  static Contexts* both = new Contexts;
  return *both;
}

std::vector<uint8_t> draw(const Gl& gl, const std::function<void(const Gl&)>& scene) {
  gl.Viewport(0, 0, kSide, kSide);
  gl.ClearColor(0.1f, 0.1f, 0.15f, 1);
  gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  gl.MatrixMode(GL_PROJECTION);
  gl.LoadIdentity();
  gl.Frustum(-0.5, 0.5, -0.5, 0.5, 1, 10);
  gl.MatrixMode(GL_MODELVIEW);
  gl.LoadIdentity();
  gl.Translatef(0, 0, -3);
  gl.PushAttrib(GL_ALL_ATTRIB_BITS);  // each case starts from GL's defaults
  scene(gl);
  gl.PopAttrib();
  std::vector<uint8_t> pixels(kSide * kSide * 4);
  gl.ReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  if (const char* folder = std::getenv("VLMR_LAYER_PICTURES")) {
    // For a look at a case: the picture as a PPM file.
    static int shot = 0;
    const std::string path = std::string(folder) + "/" + std::to_string(shot++) + ".ppm";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
      std::fprintf(f, "P6 %d %d 255\n", kSide, kSide);
      for (int y = kSide - 1; y >= 0; --y)
        for (int x = 0; x < kSide; ++x) std::fwrite(&pixels[(y * kSide + x) * 4], 1, 3, f);
      std::fclose(f);
    }
  }
  return pixels;
}

// Pixels with a channel more than 8 apart.
long differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int* largest) {
  long count = 0;
  *largest = 0;
  for (size_t i = 0; i < a.size(); i += 4) {
    int worst = 0;
    for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(a[i + c] - b[i + c]));
    *largest = std::max(*largest, worst);
    if (worst > 8) ++count;
  }
  return count;
}

long lit(const std::vector<uint8_t>& p) {
  long count = 0;
  for (size_t i = 0; i < p.size(); i += 4) count += p[i] + p[i + 1] + p[i + 2] > 100;
  return count;
}

// Scenes -----------------------------------------------------------------

void sphere_of_quads(const Gl& gl, int slices = 24, int stacks = 16) {
  for (int i = 0; i < stacks; ++i) {
    const float a0 = float(M_PI) * i / stacks - float(M_PI) / 2, a1 = float(M_PI) * (i + 1) / stacks - float(M_PI) / 2;
    gl.Begin(GL_QUAD_STRIP);
    for (int j = 0; j <= slices; ++j) {
      const float b = 2 * float(M_PI) * j / slices;
      for (float a : {a1, a0}) {
        const float x = std::cos(a) * std::cos(b), y = std::sin(a), z = std::cos(a) * std::sin(b);
        gl.Normal3f(x, y, z);
        gl.TexCoord2f(float(j) / slices, (a + float(M_PI) / 2) / float(M_PI));
        gl.Vertex3f(x, y, z);
      }
    }
    gl.End();
  }
}

void lit_sphere(const Gl& gl, float w, GLenum shade) {
  const float position[4] = {0.8f * w, 0.8f * w, 1.5f * w, w};
  const float white[4] = {1, 1, 1, 1}, grey[4] = {0.2f, 0.2f, 0.2f, 1};
  gl.Enable(GL_LIGHTING);
  gl.Enable(GL_LIGHT0);
  gl.Lightfv(GL_LIGHT0, GL_POSITION, position);
  gl.Lightfv(GL_LIGHT0, GL_SPECULAR, white);
  gl.Lightfv(GL_LIGHT0, GL_AMBIENT, grey);
  gl.Materialfv(GL_FRONT, GL_SPECULAR, white);
  gl.Materialf(GL_FRONT, GL_SHININESS, 20);
  gl.Enable(GL_COLOR_MATERIAL);
  gl.ColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
  gl.Color3f(0.2f, 0.6f, 0.9f);
  gl.ShadeModel(shade);
  gl.Enable(GL_DEPTH_TEST);
  gl.Enable(GL_NORMALIZE);
  sphere_of_quads(gl);
}

std::vector<uint8_t> checker() {
  std::vector<uint8_t> t(8 * 8 * 3);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      for (int c = 0; c < 3; ++c) t[(y * 8 + x) * 3 + c] = ((x + y) % 2) ? 230 : uint8_t(40 + 60 * c);
  return t;
}

void textured(const Gl& gl, bool sphere_map) {
  static const std::vector<uint8_t> texels = checker();
  GLuint name = 0;
  gl.GenTextures(1, &name);
  gl.BindTexture(GL_TEXTURE_2D, name);
  gl.TexImage2D(GL_TEXTURE_2D, 0, 3, 8, 8, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  gl.Enable(GL_TEXTURE_2D);
  if (sphere_map) {
    gl.TexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    gl.TexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    gl.Enable(GL_TEXTURE_GEN_S);
    gl.Enable(GL_TEXTURE_GEN_T);
  }
  gl.Color3f(1, 0.9f, 0.8f);
  gl.Enable(GL_DEPTH_TEST);
  gl.Rotatef(30, 1, 0.5f, 0);
  sphere_of_quads(gl);
}

void edge_lines(const Gl& gl, float width) {
  gl.LineWidth(width);
  gl.Begin(GL_LINES);
  gl.Color3f(1, 0.5f, 0.2f);
  // Through the frame's edges, and steep and shallow ones inside.
  gl.Vertex3f(-1.2f, -0.9f, 0);
  gl.Vertex3f(1.3f, 0.95f, 0);
  gl.Color3f(0.3f, 1, 0.4f);
  gl.Vertex3f(-0.95f, -1.3f, 0);
  gl.Vertex3f(-0.7f, 1.4f, 0);
  gl.Vertex3f(-1.1f, 0.99f, 0);
  gl.Vertex3f(1.1f, 0.6f, 0);
  gl.End();
}

void points(const Gl& gl, float size) {
  gl.PointSize(size);
  gl.Begin(GL_POINTS);
  for (int i = 0; i < 5; ++i) {
    gl.Color3f(1, 0.2f * i, 0.5f);
    gl.Vertex3f(-0.8f + 0.4f * i, 0.3f * (i % 3) - 0.3f, 0);
  }
  gl.End();
}

void list_with_texture(const Gl& gl) {
  static const std::vector<uint8_t> texels = checker();
  GLuint name = 0;
  gl.GenTextures(1, &name);
  const GLuint list = gl.GenLists(1);
  gl.NewList(list, GL_COMPILE);
  gl.BindTexture(GL_TEXTURE_2D, name);
  gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 8, 8, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  gl.Enable(GL_TEXTURE_2D);
  gl.Begin(GL_QUADS);
  gl.Color3f(1, 1, 1);
  gl.TexCoord2f(0, 0); gl.Vertex2f(-0.9f, -0.9f);
  gl.TexCoord2f(2, 0); gl.Vertex2f(0.1f, -0.9f);
  gl.TexCoord2f(2, 2); gl.Vertex2f(0.1f, 0.1f);
  gl.TexCoord2f(0, 2); gl.Vertex2f(-0.9f, 0.1f);
  gl.End();
  gl.Disable(GL_TEXTURE_2D);
  gl.EndList();
  gl.CallList(list);
  gl.Translatef(0.8f, 0.8f, 0);
  gl.CallList(list);
}

void stencil_mask(const Gl& gl) {
  gl.Enable(GL_STENCIL_TEST);
  gl.StencilFunc(GL_ALWAYS, 1, 1);
  gl.StencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
  gl.Begin(GL_TRIANGLE_FAN);
  gl.Color3f(0.3f, 0.3f, 0.3f);
  gl.Vertex2f(0, 0);
  for (int i = 0; i <= 32; ++i)
    gl.Vertex2f(0.7f * std::cos(2 * float(M_PI) * i / 32), 0.7f * std::sin(2 * float(M_PI) * i / 32));
  gl.End();
  gl.StencilFunc(GL_NOTEQUAL, 1, 1);
  gl.StencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  gl.Begin(GL_TRIANGLES);
  gl.Color3f(0.9f, 0.8f, 0.1f);
  gl.Vertex2f(-1, -1); gl.Vertex2f(1, -1); gl.Vertex2f(0, 1);
  gl.End();
  gl.Disable(GL_STENCIL_TEST);
}

void wire_polygons(const Gl& gl) {
  gl.PolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  gl.Rotatef(25, 0.3f, 1, 0);
  gl.Color3f(0.9f, 0.9f, 0.9f);
  sphere_of_quads(gl, 10, 6);
  gl.PolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

struct Case {
  const char* name;
  std::function<void(const Gl&)> scene;
};

class LayerVsMesa : public testing::TestWithParam<Case> {};

TEST_P(LayerVsMesa, PicturesAgree) {
  Contexts& both = contexts();
  if (!both.mesa.ready()) GTEST_SKIP() << "Mesa's desktop OpenGL (libOpenGL.so.0) is not to be had";
  both.mesa.make_current();
  const auto mesa = draw(both.mesa.gl, GetParam().scene);
  both.layer.make_current();
  const auto ours = draw(layer_gl(), GetParam().scene);
  int largest = 0;
  const long count = differing(mesa, ours, &largest);
  EXPECT_LE(count, kSide * kSide / 1000) << count << " pixels differ (largest channel "
                                         << largest << ")";
  EXPECT_GT(lit(mesa), 2) << "the scene draws something to compare";
}

INSTANTIATE_TEST_SUITE_P(
    Groups, LayerVsMesa,
    testing::Values(
        Case{"light_w1_smooth", [](const Gl& gl) { lit_sphere(gl, 1, GL_SMOOTH); }},
        Case{"light_w07_smooth", [](const Gl& gl) { lit_sphere(gl, 0.7f, GL_SMOOTH); }},
        Case{"light_w01_smooth", [](const Gl& gl) { lit_sphere(gl, 0.1f, GL_SMOOTH); }},
        Case{"light_w1_flat", [](const Gl& gl) { lit_sphere(gl, 1, GL_FLAT); }},
        Case{"light_directional_flat", [](const Gl& gl) { lit_sphere(gl, 0, GL_FLAT); }},
        Case{"texture_modulate", [](const Gl& gl) { textured(gl, false); }},
        Case{"sphere_map", [](const Gl& gl) { textured(gl, true); }},
        Case{"lines_width1_edges", [](const Gl& gl) { edge_lines(gl, 1); }},
        Case{"lines_width3_edges", [](const Gl& gl) { edge_lines(gl, 3); }},
        Case{"lines_width6_edges", [](const Gl& gl) { edge_lines(gl, 6); }},
        Case{"points_size1", [](const Gl& gl) { points(gl, 1); }},
        Case{"points_size4", [](const Gl& gl) { points(gl, 4); }},
        Case{"points_size_half", [](const Gl& gl) { points(gl, 0.4f); }},
        Case{"points_size_huge", [](const Gl& gl) { points(gl, 1000); }},
        Case{"list_with_texture_upload", list_with_texture},
        Case{"stencil_mask", stencil_mask},
        Case{"polygon_mode_line", wire_polygons}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Error cases: the same calls give the same error through both GLs.
struct ErrorCase {
  const char* name;
  std::function<void(const Gl&)> calls;
  GLenum expected;
};

class LayerErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(LayerErrors, SameErrorAsMesa) {
  Contexts& both = contexts();
  both.layer.make_current();
  const Gl ours = layer_gl();
  while (ours.GetError() != GL_NO_ERROR) {}
  GetParam().calls(ours);
  EXPECT_EQ(ours.GetError(), GetParam().expected) << "through the layer";
  EXPECT_EQ(ours.GetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the error is reported once";
  if (!both.mesa.ready()) return;
  both.mesa.make_current();
  while (both.mesa.gl.GetError() != GL_NO_ERROR) {}
  GetParam().calls(both.mesa.gl);
  EXPECT_EQ(both.mesa.gl.GetError(), GetParam().expected) << "through Mesa";
}

// A list that calls itself: GL stops at its nesting limit instead of recursing on.
void self_calling_list(const Gl& gl) {
  const GLuint list = gl.GenLists(1);
  gl.NewList(list, GL_COMPILE);
  gl.Translatef(0, 0, 0.001f);
  gl.CallList(list);
  gl.EndList();
  gl.CallList(list);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LayerErrors,
    testing::Values(
        ErrorCase{"enable_unknown", [](const Gl& gl) { gl.Enable(0x1234); }, GL_INVALID_ENUM},
        ErrorCase{"begin_unknown_mode", [](const Gl& gl) { gl.Begin(0x77); }, GL_INVALID_ENUM},
        ErrorCase{"matrix_mode_unknown", [](const Gl& gl) { gl.MatrixMode(GL_LIGHT0); },
                  GL_INVALID_ENUM},
        ErrorCase{"end_without_begin", [](const Gl& gl) { gl.End(); }, GL_INVALID_OPERATION},
        ErrorCase{"clear_inside_begin",
                  [](const Gl& gl) { gl.Begin(GL_TRIANGLES); gl.Clear(GL_COLOR_BUFFER_BIT); gl.End(); },
                  GL_INVALID_OPERATION},
        ErrorCase{"new_list_inside_new_list",
                  [](const Gl& gl) { gl.NewList(900, GL_COMPILE); gl.NewList(901, GL_COMPILE); gl.EndList(); },
                  GL_INVALID_OPERATION},
        ErrorCase{"end_list_without_new_list", [](const Gl& gl) { gl.EndList(); }, GL_INVALID_OPERATION},
        ErrorCase{"new_list_zero", [](const Gl& gl) { gl.NewList(0, GL_COMPILE); }, GL_INVALID_VALUE},
        ErrorCase{"list_calling_itself", self_calling_list, GL_NO_ERROR},
        ErrorCase{"pop_matrix_empty", [](const Gl& gl) { gl.PopMatrix(); }, GL_STACK_UNDERFLOW},
        ErrorCase{"line_width_zero", [](const Gl& gl) { gl.LineWidth(0); }, GL_INVALID_VALUE},
        ErrorCase{"point_size_negative", [](const Gl& gl) { gl.PointSize(-1); }, GL_INVALID_VALUE},
        ErrorCase{"tex_parameter_unknown",
                  [](const Gl& gl) { gl.TexParameteri(GL_TEXTURE_2D, 0x9999, GL_LINEAR); },
                  GL_INVALID_ENUM},
        ErrorCase{"tex_image_bad_format",
                  [](const Gl& gl) { gl.TexImage2D(GL_TEXTURE_2D, 0, 3, 1, 1, 0, 0x1234, GL_UNSIGNED_BYTE, nullptr); },
                  GL_INVALID_ENUM},
        ErrorCase{"shade_model_unknown", [](const Gl& gl) { gl.ShadeModel(GL_LINE); }, GL_INVALID_ENUM}),
    [](const testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

}  // namespace
