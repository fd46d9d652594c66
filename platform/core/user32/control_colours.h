// The colours of the controls the platform draws itself (the status window,
// and the X11 backend's message box), as 0x00RRGGBB.
#pragma once

#include <cstdint>

namespace vlmr {

constexpr uint32_t kFace = 0xD4D0C8;
constexpr uint32_t kShadow = 0x808080;
constexpr uint32_t kDarkShadow = 0x404040;
constexpr uint32_t kLight = 0xFFFFFF;
constexpr uint32_t kText = 0x000000;

}  // namespace vlmr
