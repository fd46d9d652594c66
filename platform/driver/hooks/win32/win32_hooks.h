// Room hooks/win32: the driver in the Windows build, on the real system. When
// the program starts it redirects the executable's imports (import_patch.*):
// SwapBuffers (win32_swap_hook.cpp, where the driver sees each frame), the
// clocks and timers for the frame clock (win32_frame_clock.*), the message
// calls while recording (win32_record.cpp), MessageBoxA, BeginPaint and
// EndPaint (child windows in screenshots) and LoadImageA (files the program
// could not use). Depends on the neutral rooms and Win32; nothing outside this
// room includes it.
//
// What it installs when the program starts, besides the SwapBuffers redirect
// (win32_swap_hook.cpp):
#pragma once

namespace vlmr {

// Redirects the executable's MessageBoxA calls, so the fatal-error boxes can
// be answered without a person (message_box_answer.cpp).
void install_message_box_answer();

// Redirects the executable's BeginPaint and EndPaint calls, so a child window
// can be asked to paint into a screenshot (win32_child_pixels.cpp).
void install_paint_capture();

// Redirects the executable's LoadImageA calls, so a bitmap file it cannot
// load is named on stderr (load_image_report.cpp).
void install_load_image_report();

}  // namespace vlmr
