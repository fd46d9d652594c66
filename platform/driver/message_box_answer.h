// The fatal-error boxes of the Windows build, answered without a person when
// a test or a script asks for it (see message_box_answer.cpp).
#pragma once

namespace vlmr {

// Redirects the executable's MessageBoxA calls; called when the program starts.
void install_message_box_answer();

}  // namespace vlmr
