// Room hooks/core: the driver on our own layer (the Linux builds). It
// installs itself in the core's present, clock and input hooks
// (core_hooks.cpp), gives the driver what it asks of a platform by reaching
// into the core, reads back what a window shows (shown_pixels_core.cpp,
// window_pixels.cpp) and makes the per-frame checks below (frame_checks.cpp). Depends on the
// neutral rooms and the core; nothing outside this room includes it.
//
// Checks made once per presented frame, after the driver has played the
// frame's script actions: a pending SIGINT or SIGTERM closes the main window
// as its close button would, VELMORA_GL_CHECK=1 turns any OpenGL error into a
// failure naming the frame, and VELMORA_MEMORY_LOG=file records the resident
// memory every 1000 frames.
#pragma once

namespace vlmr {

// frame: the number of the frame just presented (its window's context current).
void frame_checks(long frame);

}  // namespace vlmr
