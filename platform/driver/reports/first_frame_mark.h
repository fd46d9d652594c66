// Tells a watching process the moment the first frame has been presented.
// When VELMORA_FIRST_FRAME_FD names an open file descriptor (a pipe the
// parent holds the other end of), the first successful SwapBuffers writes one
// line to it, "F" and the CPU milliseconds the presenting thread has used
// since it started, and closes it; the parent times start-up from its own fork
// to that line. Without the variable this costs one environment look-up.
#pragma once

namespace vlmr {

void mark_first_frame();

}  // namespace vlmr
