// VELMORA_TRACE and VELMORA_TIMING for every program the driver drives (see
// frame_timing.h for what they hold). A program adds to them through two
// properties of its window (plain Win32, so it builds the same against real
// Windows):
//   "VelmoraTraceColumns"  a `const char* (*)()` that returns the program's
//                          columns for the frame just presented (its state
//                          after the frame); called after each present.
//   "VelmoraStartUpMarks"  a NUL-terminated text of "name nanoseconds" lines:
//                          std::chrono::steady_clock times, the first named
//                          "start" (when the program's start-up began), each
//                          other the end of a start-up phase. Read after the
//                          first present ends, so it must stay valid until
//                          then. Without it, start-up counts from when the
//                          driver was loaded.
#pragma once

#include "vlmr_platform.h"

namespace vlmr::drive {

// Called by the driver around each present of window (1 for the first frame).
void report_before_present(HWND window, long frame);
void report_after_present(HWND window, long frame);

}  // namespace vlmr::drive
