// The frame clock's timers in the Windows build (win32_frame_clock.cpp), for
// the other redirects of the program's GetMessageA.
#pragma once

#include "vlmr_platform.h"

namespace vlmr::drive {

// The program is about to wait in GetMessageA(window, lo, hi). On the frame
// clock, which stands still while nothing is presented: while the queue holds
// nothing the call would take and a timer is set whose WM_TIMER it would take,
// moves the clock on to the earliest such timer and serves the timers due by
// then (a window's as a posted WM_TIMER, one with a procedure by calling it),
// as the machine's clock would have while the program waited. Off the frame
// clock, or with no such timer, does nothing: the wait is the real one.
void serve_timers_before_wait(HWND window, UINT lo, UINT hi);

}  // namespace vlmr::drive
