// PNG reading for the tests of the Windows build, where libpng is not at hand:
// stb_image expands any PNG to 8-bit RGBA (the Linux build reads with libpng).
#ifdef _WIN32
#include "png_read.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#include <cstdio>
#include <memory>

namespace vlmr::test {

std::optional<PngImage> read_png(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return std::nullopt;
  int width = 0, height = 0, channels = 0;
  const std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
      stbi_load_from_file(file, &width, &height, &channels, 4), stbi_image_free);
  std::fclose(file);
  if (!pixels || width <= 0 || height <= 0) return std::nullopt;
  PngImage image;
  image.width = width;
  image.height = height;
  // Grey with alpha or RGBA; a palette or colour key with tRNS comes out as 4.
  image.has_alpha = channels == 2 || channels == 4;
  image.rgba.assign(pixels.get(), pixels.get() + size_t(width) * size_t(height) * 4);
  return image;
}

}  // namespace vlmr::test
#endif
