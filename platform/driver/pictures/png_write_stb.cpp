// Writing pixels as a PNG file (screenshots) in the Windows build, with
// stb_image_write (header-only, so it links wherever the compiler does).
#include "vlmr_platform.h"

#include <climits>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

BOOL VlmrWritePng(const char* path, const unsigned char* rgba, int width, int height) {
  if (path == nullptr || rgba == nullptr || width <= 0 || height <= 0) return FALSE;
  if (width > INT_MAX / 4) return FALSE;
  return stbi_write_png(path, width, height, 4, rgba, width * 4) != 0 ? TRUE : FALSE;
}
