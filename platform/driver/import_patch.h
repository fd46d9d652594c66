// Redirecting a function the executable imports from a system DLL: the
// driving features see every SwapBuffers (and, under test, every MessageBoxA)
// call of the program without the program or the library knowing.
#pragma once

namespace vlmr {

// Points every import-table slot of the executable that holds `real` at
// `replacement`. Returns the number of slots changed (0 when the executable
// does not import the function).
int redirect_import(void* real, void* replacement);

}  // namespace vlmr
