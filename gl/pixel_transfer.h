// Moving pixels between a program's memory, laid out as GL's pixel store
// describes, and the RGBA8 rows the layer keeps and ES reads back.
#pragma once

#include <cstdint>
#include <vector>

#include "layer_state.h"

namespace vlmr::gl {

// Components of a client pixel format (0: not one GL 1.1 knows here).
int format_components(GLenum format);
bool transfer_type_known(GLenum type);

// The client's rows into tight RGBA8 rows; a format without colour or alpha
// gives what GL's expansion to RGBA gives (luminance into red, green, blue).
std::vector<uint8_t> unpack_rgba(const void* source, GLsizei width, GLsizei height, GLenum format,
                                 GLenum type, const PixelStore& store);
// Tight RGBA8 rows into the client's layout.
void pack_rgba(const uint8_t* rgba, GLsizei width, GLsizei height, GLenum format, GLenum type,
               const PixelStore& store, void* destination);

}  // namespace vlmr::gl
