// Reading the frame back: glReadBuffer and glReadPixels. ES reads RGBA8 of
// the surface's one colour buffer; the layer lays it out as asked.
#include "layer_state.h"
#include "pixel_transfer.h"

using namespace vlmr::gl;

extern "C" {

void glReadBuffer(GLenum buffer) {
  VLMR_STATE_OR_RETURN();
  VLMR_OUTSIDE_BEGIN();
  // Front and back are the same pixels on the surfaces the layer draws into
  // (a pbuffer, or a window read before it is shown).
  if (buffer != GL_FRONT && buffer != GL_BACK && buffer != GL_FRONT_LEFT && buffer != GL_BACK_LEFT)
    return S.set_error(GL_INVALID_ENUM);
  S.read_buffer = buffer;
}

void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                  void* pixels) {
  VLMR_STATE_OR_RETURN();
  VLMR_OUTSIDE_BEGIN();
  if (format_components(format) == 0 || !transfer_type_known(type))
    return S.set_error(GL_INVALID_ENUM);
  if (width < 0 || height < 0) return S.set_error(GL_INVALID_VALUE);
  if (width == 0 || height == 0) return;
  S.flush();
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  S.es.ReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  if (format == GL_RGBA && type == GL_UNSIGNED_BYTE && S.pixels.pack_row_length == 0 &&
      S.pixels.pack_skip_rows == 0 && S.pixels.pack_skip_pixels == 0) {
    std::copy(rgba.begin(), rgba.end(), static_cast<uint8_t*>(pixels));
    return;
  }
  pack_rgba(rgba.data(), width, height, format, type, S.pixels, pixels);
}

}  // extern "C"
