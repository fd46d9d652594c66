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
