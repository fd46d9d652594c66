// TEXTURELOAD on a file of arbitrary bytes, on the OpenGL context of a headless window:
// the texture is made and bound whatever the file holds. As for GETBMPDEPTH,
// files shorter than the two headers end the process by design and are
// left out.
#include "Velmora.h"
#include "fuzz_file.h"
#include "gl_window.h"

#include <cstdlib>

namespace {
constexpr size_t kHeaders = 14 + 40;
}

// The window and its context are made once, before the first input, so what
// the GL driver keeps for its lifetime is not taken for a leak of an input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("VELMORA_PLATFORM", "headless", 0);
  static vlmr_test::GlWindow window(DefWindowProcA, 64, 64, "FuzzTextureWindow");
  if (!window.ok()) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeaders) return 0;
  Velmora::TEXTURELOAD(vlmr_fuzz::input_file().write(data, size));
  glDeleteTextures(1, &Velmora::TEXTUREID);
  while (glGetError() != GL_NO_ERROR) {
  }
  return 0;
}
