// Unpacking and packing pixel rows (glTexImage2D, glReadPixels, glGetTexImage).
#include "pixel_transfer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vlmr::gl {
namespace {

// 4 bytes per component for GL_FLOAT, 1 for every other type.
size_t type_size(GLenum type) { return type == GL_FLOAT ? 4 : 1; }

// Bytes from one row's start to the next's, as the store's alignment and row
// length lay them out.
size_t row_stride(GLsizei width, int components, GLenum type, GLint row_length, GLint alignment) {
  // A positive row length replaces the width, and the byte count is then rounded up to the
  // alignment. Width 3 in RGB bytes is 9 bytes, which alignment 4 makes a stride of 12. An
  // alignment of 0 or less counts as 1.
  const size_t pixels = row_length > 0 ? static_cast<size_t>(row_length) : width;
  const size_t bytes = pixels * components * type_size(type);
  const size_t a = alignment > 0 ? static_cast<size_t>(alignment) : 1;
  return (bytes + a - 1) / a * a;
}

}  // namespace

// 0 marks a format that the unpack and pack paths do not know.
int format_components(GLenum format) {
  switch (format) {
    case GL_RGBA: case GL_BGRA: return 4;
    case GL_RGB: case GL_BGR: return 3;
    case GL_LUMINANCE_ALPHA: return 2;
    case GL_LUMINANCE: case GL_ALPHA: case GL_RED: case GL_GREEN: case GL_BLUE: return 1;
    default: return 0;
  }
}

bool transfer_type_known(GLenum type) { return type == GL_UNSIGNED_BYTE || type == GL_FLOAT; }

std::vector<uint8_t> unpack_rgba(const void* source, GLsizei width, GLsizei height, GLenum format,
                                 GLenum type, const PixelStore& store) {
  // Output starts zeroed, so a null source gives width * height pixels of 0 in every channel.
  std::vector<uint8_t> out(static_cast<size_t>(width) * height * 4, 0);
  if (source == nullptr) return out;
  const int n = format_components(format);
  const size_t stride = row_stride(width, n, type, store.unpack_row_length, store.unpack_alignment);
  // Skipped rows advance by whole strides; skipped pixels advance by one pixel's bytes each.
  const auto* base = static_cast<const uint8_t*>(source) + store.unpack_skip_rows * stride +
                     store.unpack_skip_pixels * n * type_size(type);
  for (GLsizei y = 0; y < height; ++y) {
    const uint8_t* row = base + y * stride;
    for (GLsizei x = 0; x < width; ++x) {
      // Missing components stay 0 with alpha 1, so GL_RGB input comes out opaque.
      float c[4] = {0, 0, 0, 1};
      for (int i = 0; i < n; ++i) {
        const size_t at = (static_cast<size_t>(x) * n + i);
        if (type == GL_FLOAT) {
          float v;
          std::memcpy(&v, row + at * 4, 4);
          // Float input is clamped into [0, 1]; byte input is divided by 255.
          c[i] = std::clamp(v, 0.0f, 1.0f);
        } else {
          c[i] = row[at] / 255.0f;
        }
      }
      float rgba[4] = {0, 0, 0, 1};
      switch (format) {
        case GL_RGBA: case GL_RGB: std::copy(c, c + 4, rgba); break;
        case GL_BGRA: case GL_BGR: rgba[0] = c[2]; rgba[1] = c[1]; rgba[2] = c[0]; rgba[3] = c[3]; break;
        case GL_LUMINANCE: rgba[0] = rgba[1] = rgba[2] = c[0]; break;
        case GL_LUMINANCE_ALPHA: rgba[0] = rgba[1] = rgba[2] = c[0]; rgba[3] = c[1]; break;
        case GL_ALPHA: rgba[3] = c[0]; break;
        case GL_RED: rgba[0] = c[0]; break;
        case GL_GREEN: rgba[1] = c[0]; break;
        case GL_BLUE: rgba[2] = c[0]; break;
      }
      uint8_t* px = &out[(static_cast<size_t>(y) * width + x) * 4];
      // Scaling back by 255 and rounding returns each input byte unchanged; for example, 128 / 255
      // * 255 rounds to 128.
      for (int i = 0; i < 4; ++i) px[i] = static_cast<uint8_t>(std::lround(rgba[i] * 255));
    }
  }
  return out;
}

// Writes only n components per pixel. Bytes between the end of a row and the next stride are left
// as they were in the destination.
void pack_rgba(const uint8_t* rgba, GLsizei width, GLsizei height, GLenum format, GLenum type,
               const PixelStore& store, void* destination) {
  const int n = format_components(format);
  const size_t stride = row_stride(width, n, type, store.pack_row_length, store.pack_alignment);
  auto* base = static_cast<uint8_t*>(destination) + store.pack_skip_rows * stride +
               store.pack_skip_pixels * n * type_size(type);
  for (GLsizei y = 0; y < height; ++y) {
    uint8_t* row = base + y * stride;
    for (GLsizei x = 0; x < width; ++x) {
      const uint8_t* px = &rgba[(static_cast<size_t>(y) * width + x) * 4];
      uint8_t v[4] = {px[0], px[1], px[2], px[3]};
      switch (format) {
        case GL_BGRA: case GL_BGR: std::swap(v[0], v[2]); break;
        case GL_LUMINANCE: case GL_RED: break;  // red stands for luminance, as Mesa reads it
        // Luminance comes from red, and alpha goes into the second slot.
        case GL_LUMINANCE_ALPHA: v[1] = px[3]; break;
        case GL_ALPHA: v[0] = px[3]; break;
        case GL_GREEN: v[0] = px[1]; break;
        case GL_BLUE: v[0] = px[2]; break;
        default: break;
      }
      for (int i = 0; i < n; ++i) {
        const size_t at = static_cast<size_t>(x) * n + i;
        if (type == GL_FLOAT) {
          // Float output is the byte divided by 255, so 255 becomes 1.0 and 0 stays 0.
          const float f = v[i] / 255.0f;
          std::memcpy(row + at * 4, &f, 4);
        } else {
          row[at] = v[i];
        }
      }
    }
  }
}

}  // namespace vlmr::gl
