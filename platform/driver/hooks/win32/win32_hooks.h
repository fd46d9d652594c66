// What the Windows build's driver installs when the program starts, besides
// the SwapBuffers redirect (win32_swap_hook.cpp).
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
