// Key symbols as virtual-key codes, for the backends whose keyboards speak in
// X key symbols: the X11 backend, and the Wayland backend through xkbcommon
// (whose symbols are X's), so the same key gives the same virtual key on both.
#pragma once

#include <cstdint>

namespace vlmr {

// The virtual-key code of a key symbol (the key's base-level symbol), 0 for a
// key without one.
int keysym_virtual_key(uint32_t sym);

}  // namespace vlmr
