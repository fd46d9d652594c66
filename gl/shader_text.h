// The GLSL ES 3.00 programs that do GL 1.1's fixed-function work for one
// state key: per-vertex lighting, texture coordinate generation, the texture
// environment, alpha test and user clip planes.
#pragma once

#include <string>

#include "layer_state.h"

namespace vlmr::gl {

std::string vertex_shader_text(const ShaderKey& key);
std::string fragment_shader_text(const ShaderKey& key);

// Attribute locations the batch's vertex layout binds.
enum Attribute { kPosition = 0, kNormal, kColor, kTexCoord, kOther, kCorner };

}  // namespace vlmr::gl
