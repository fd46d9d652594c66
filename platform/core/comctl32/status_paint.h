// Room comctl32: the common controls, here the status bar (status_window.cpp
// creates and lays it out, status_paint.cpp paints it).
//
// Painting the status window into its own surface, as GDI would: what the
// backends show and screenshots lay over the parent's frame.
#pragma once

#include "core.h"

namespace vlmr {

// Paints the strip in the face colour and each part sunken with its text,
// clipped to the part, over the whole client area of w's surface.
void paint_status(Window& w);

}  // namespace vlmr
