// Redirecting a function the executable imports from a system DLL: the
// driving features see every SwapBuffers, MessageBoxA, BeginPaint and EndPaint
// call of the program without the program or the library knowing.
#pragma once

namespace vlmr {

// Points every import-table slot that holds `real` at `replacement`, in the
// executable and in the program's own DLLs it loads (not the system's).
// Returns the number of slots changed (0 when none imports the function).
int redirect_import(void* real, void* replacement);

// Redirects the executable's imports of the function `name` of the system DLL
// `dll` to `replacement`. Returns the real function, or null (and redirects
// nothing) when the DLL or the function cannot be found.
void* redirect_system_import(const char* dll, const char* name, void* replacement);

template <typename Fn>
Fn redirect_system_import(const char* dll, const char* name, Fn replacement) {
  return reinterpret_cast<Fn>(
      redirect_system_import(dll, name, reinterpret_cast<void*>(replacement)));
}

}  // namespace vlmr
