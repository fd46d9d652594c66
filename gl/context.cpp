// The layer's state per context: found by the current EGL context, made on
// first use, and forgotten when the platform destroys that context.
#define EGL_NO_X11
#include <EGL/egl.h>

#include <cstdio>
#include <mutex>

#include "layer_state.h"
#include "vlmr_gl_layer.h"

namespace vlmr::gl {
namespace {

std::mutex g_states_lock;
std::unordered_map<EGLContext, std::unique_ptr<State>>& states() {
  static auto* all = new std::unordered_map<EGLContext, std::unique_ptr<State>>;
  return *all;  // never destroyed: a context may still be current at exit
}
// The context the platform last made current on this thread, and its state
// once looked up. Until the platform first says, EGL is asked on each call.
thread_local EGLContext tl_context = EGL_NO_CONTEXT;
thread_local State* tl_state = nullptr;
thread_local bool tl_told = false;

void make_es_objects(State& S) {
  auto& es = S.es;
  es.GenVertexArrays(1, &S.vao);
  es.BindVertexArray(S.vao);
  es.GenBuffers(1, &S.vbo);
  es.GenBuffers(1, &S.corner_vbo);
  GLint box[4] = {0, 0, 0, 0};
  es.GetIntegerv(GL_VIEWPORT, box);
  S.viewport = {box[0], box[1], box[2], box[3], 0, 1};
  S.scissor = {false, box[0], box[1], box[2], box[3]};
  float range[2] = {1, 1};
  es.GetFloatv(GL_ALIASED_POINT_SIZE_RANGE, range);
  S.max_point_size = range[1];
  // GL 1.1 rows of any width; ES starts with 4 as GL does.
  es.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  es.PixelStorei(GL_PACK_ALIGNMENT, 1);
  // Light 0 alone starts white.
  S.lighting.lights[0].diffuse = S.lighting.lights[0].specular = {1, 1, 1, 1};
  // The default texture (name 0) exists from the start, as in GL.
  S.textures[0] = Texture{};
}

}  // namespace

State* current_state() {
  if (tl_state != nullptr) return tl_state;
  // (EGL checks for a fork on every call: a system call each time.)
  EGLContext context = tl_told ? tl_context : eglGetCurrentContext();
  if (context == EGL_NO_CONTEXT) return nullptr;
  std::lock_guard<std::mutex> hold(g_states_lock);
  auto& slot = states()[context];
  if (!slot) {
    slot = std::make_unique<State>();
    const char* missing = nullptr;
    if (!slot->es.load(&missing) || eglQueryAPI() != EGL_OPENGL_ES_API) {
      std::fprintf(stderr, "velmora: the GL layer needs an OpenGL ES 3 context (%s)\n",
                   missing ? missing : "another API is bound");
      states().erase(context);
      return nullptr;
    }
    make_es_objects(*slot);
    slot->ready = true;
  }
  tl_context = context;
  tl_state = slot.get();
  return tl_state;
}

std::vector<Matrix4>& State::stack() {
  switch (transform.matrix_mode) {
    case GL_PROJECTION: return projection;
    case GL_TEXTURE: return texture_matrix;
    default: return modelview;
  }
}

void State::flush() {
  if (!batch.empty()) draw_batch(*this);
  batch.clear();
  corners.clear();
  batch_kind = BatchKind::none;
}

EsImage::~EsImage() {
  if (es != nullptr && name != 0 && current_state() != nullptr) es->DeleteTextures(1, &name);
}

bool Texture::complete() const {
  if (!image || image->levels.empty() || image->levels[0].first == 0) return false;
  const bool mipmapped = min_filter != GL_NEAREST && min_filter != GL_LINEAR;
  if (!mipmapped) return true;
  // Every level down to 1x1, each half the one above.
  GLsizei w = image->levels[0].first, h = image->levels[0].second;
  for (size_t level = 1;; ++level) {
    if (w == 1 && h == 1) return true;
    w = w > 1 ? w / 2 : 1;
    h = h > 1 ? h / 2 : 1;
    if (level >= image->levels.size() || image->levels[level] != std::make_pair(w, h))
      return false;
  }
}

}  // namespace vlmr::gl

using namespace vlmr::gl;

extern "C" void vlmr_gl_layer_make_current(void* egl_context) {
  tl_told = true;
  tl_context = static_cast<EGLContext>(egl_context);
  tl_state = nullptr;
}

extern "C" void vlmr_gl_layer_forget_context(void* egl_context) {
  std::lock_guard<std::mutex> hold(g_states_lock);
  auto found = states().find(static_cast<EGLContext>(egl_context));
  if (found == states().end()) return;
  // Its ES objects went with the context: the records are only dropped.
  for (auto& [name, program] : found->second->programs) program->es = nullptr;
  for (auto& [name, texture] : found->second->textures)
    if (texture.image) texture.image->es = nullptr;
  for (auto& [name, commands] : found->second->lists) commands.clear();
  if (tl_state == found->second.get()) tl_state = nullptr;
  states().erase(found);
}

extern "C" {

GLenum glGetError() {
  VLMR_STATE_OR_RETURN(GL_INVALID_OPERATION);
  VLMR_OUTSIDE_BEGIN(GL_INVALID_OPERATION);
  const GLenum e = S.error;
  S.error = GL_NO_ERROR;
  return e;
}

const GLubyte* glGetString(GLenum name) {
  VLMR_STATE_OR_RETURN(nullptr);
  VLMR_OUTSIDE_BEGIN(nullptr);
  const char* text = nullptr;
  switch (name) {
    case GL_VENDOR: text = "Velmora"; break;
    case GL_RENDERER: text = "Velmora GL 1.1 layer over OpenGL ES 3.0"; break;
    case GL_VERSION: text = "1.1 Velmora GL layer"; break;
    case GL_EXTENSIONS: text = ""; break;
    default: S.set_error(GL_INVALID_ENUM); return nullptr;
  }
  return reinterpret_cast<const GLubyte*>(text);
}

}  // extern "C"
