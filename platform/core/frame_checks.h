// Checks made once per presented frame, after the driver has played the
// frame's script actions: a pending SIGINT or SIGTERM closes the main window
// as its close button would, VELMORA_GL_CHECK=1 turns any OpenGL error into a
// failure naming the frame, and VELMORA_MEMORY_LOG=file records the resident
// memory every 1000 frames.
#pragma once

namespace vlmr {

struct Window;

// w: the window just presented (its context current); frame: its number.
void frame_checks(Window& w, long frame);

}  // namespace vlmr
