// The OpenGL ES 3.0 entry points the layer draws with, reached through
// eglGetProcAddress into a table of its own. The layer itself exports the
// GL 1.1 names (glEnable, glTexImage2D, ...), many of which ES shares, so it
// never calls an ES function by its exported name. (The GL 1.1 names ES
// shares take their types from the GL header's own declarations.)
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

namespace vlmr::gl {

#define VLMR_ES_FUNCTIONS(X)                                                       \
  X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                                         \
  X(PFNGLATTACHSHADERPROC, AttachShader)                                           \
  X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation)                               \
  X(PFNGLBINDBUFFERPROC, BindBuffer)                                               \
  X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                                     \
  X(decltype(&::glBindTexture), BindTexture)                                             \
  X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                                     \
  X(decltype(&::glBlendFunc), BlendFunc)                                                 \
  X(PFNGLBUFFERDATAPROC, BufferData)                                               \
  X(decltype(&::glClear), Clear)                                                         \
  X(decltype(&::glClearColor), ClearColor)                                               \
  X(PFNGLCLEARDEPTHFPROC, ClearDepthf)                                             \
  X(decltype(&::glClearStencil), ClearStencil)                                           \
  X(decltype(&::glColorMask), ColorMask)                                                 \
  X(PFNGLCOMPILESHADERPROC, CompileShader)                                         \
  X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                         \
  X(PFNGLCREATESHADERPROC, CreateShader)                                           \
  X(decltype(&::glCullFace), CullFace)                                                   \
  X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                         \
  X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                               \
  X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                         \
  X(PFNGLDELETESHADERPROC, DeleteShader)                                           \
  X(decltype(&::glDeleteTextures), DeleteTextures)                                       \
  X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                               \
  X(decltype(&::glDepthFunc), DepthFunc)                                                 \
  X(decltype(&::glDepthMask), DepthMask)                                                 \
  X(PFNGLDEPTHRANGEFPROC, DepthRangef)                                             \
  X(decltype(&::glDisable), Disable)                                                     \
  X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray)                   \
  X(decltype(&::glDrawArrays), DrawArrays)                                               \
  X(decltype(&::glEnable), Enable)                                                       \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)                     \
  X(decltype(&::glFinish), Finish)                                                       \
  X(decltype(&::glFlush), Flush)                                                         \
  X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)                           \
  X(decltype(&::glFrontFace), FrontFace)                                                 \
  X(PFNGLGENBUFFERSPROC, GenBuffers)                                               \
  X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                                     \
  X(decltype(&::glGenTextures), GenTextures)                                             \
  X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                                     \
  X(decltype(&::glGetError), GetError)                                                   \
  X(decltype(&::glGetFloatv), GetFloatv)                                                 \
  X(decltype(&::glGetIntegerv), GetIntegerv)                                             \
  X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                                 \
  X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                           \
  X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                                   \
  X(PFNGLGETSHADERIVPROC, GetShaderiv)                                             \
  X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                               \
  X(PFNGLLINKPROGRAMPROC, LinkProgram)                                             \
  X(decltype(&::glPixelStorei), PixelStorei)                                             \
  X(decltype(&::glReadBuffer), ReadBuffer)                                               \
  X(decltype(&::glReadPixels), ReadPixels)                                               \
  X(decltype(&::glScissor), Scissor)                                                     \
  X(PFNGLSHADERSOURCEPROC, ShaderSource)                                           \
  X(decltype(&::glStencilFunc), StencilFunc)                                             \
  X(decltype(&::glStencilMask), StencilMask)                                             \
  X(decltype(&::glStencilOp), StencilOp)                                                 \
  X(decltype(&::glTexImage2D), TexImage2D)                                               \
  X(decltype(&::glTexParameteri), TexParameteri)                                         \
  X(decltype(&::glTexSubImage2D), TexSubImage2D)                                         \
  X(PFNGLUNIFORM1FPROC, Uniform1f)                                                 \
  X(PFNGLUNIFORM1FVPROC, Uniform1fv)                                               \
  X(PFNGLUNIFORM1IPROC, Uniform1i)                                                 \
  X(PFNGLUNIFORM2FPROC, Uniform2f)                                                 \
  X(PFNGLUNIFORM3FVPROC, Uniform3fv)                                               \
  X(PFNGLUNIFORM4FVPROC, Uniform4fv)                                               \
  X(PFNGLUNIFORMMATRIX3FVPROC, UniformMatrix3fv)                                   \
  X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                                   \
  X(PFNGLUSEPROGRAMPROC, UseProgram)                                               \
  X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                             \
  X(decltype(&::glViewport), Viewport)

// Holds one function pointer per entry of VLMR_ES_FUNCTIONS. Each State owns one as S.es, loaded
// when the state is first made for a context, so every context keeps the pointers EGL returned for
// it. All drawing code calls through this table, e.g. es.BindBuffer, rather than through the
// exported names.
struct EsApi {
// Every member starts null, so after a failed load the table holds the entry points found before
// the missing one and null for all that follow.
#define VLMR_ES_MEMBER(type, name) type name = nullptr;
  // Expands to one member per entry, e.g. PFNGLBINDBUFFERPROC BindBuffer = nullptr.
  VLMR_ES_FUNCTIONS(VLMR_ES_MEMBER)
#undef VLMR_ES_MEMBER
  // Looks every entry point up; false (naming the first missing one) when the
  // current context's API lacks any of them.
  bool load(const char** missing);
};

}  // namespace vlmr::gl
