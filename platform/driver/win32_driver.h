// The Windows build's driver: hooks installed when the program starts.
#pragma once

namespace vlmr {

// Redirects the executable's MessageBoxA calls (see message_box_answer.cpp).
void install_message_box_answer();

}  // namespace vlmr
