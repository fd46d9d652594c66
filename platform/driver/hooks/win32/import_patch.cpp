// Redirects the program's imports through the PE import tables of the
// executable and of the program's own DLLs: each slot the loader filled with
// the system function's address is pointed at ours.
#include "import_patch.h"
#include "vlmr_platform.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace vlmr {

namespace {

const IMAGE_IMPORT_DESCRIPTOR* imports_of(uint8_t* base) {
  auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
  if (dos->e_magic != IMAGE_DOS_SIGNATURE) return nullptr;
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (dir.VirtualAddress == 0) return nullptr;
  return reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress);
}

int redirect_in(uint8_t* base, void* real, void* replacement) {
  int changed = 0;
  for (auto* desc = imports_of(base); desc != nullptr && desc->Name != 0; ++desc) {
    for (auto* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + desc->FirstThunk);
         slot->u1.Function != 0; ++slot) {
      if (reinterpret_cast<void*>(slot->u1.Function) != real) continue;
      DWORD old = 0;
      if (!VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, PAGE_READWRITE, &old)) {
        continue;
      }
      slot->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
      VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, old, &old);
      ++changed;
    }
  }
  return changed;
}

// A DLL of the program's own (libvelmora.dll and libvlmr_collision.dll in a
// shared build), not one of the system's under the Windows folder.
bool is_program_dll(HMODULE module) {
  char path[MAX_PATH];
  char windows[MAX_PATH];
  const DWORD n = GetModuleFileNameA(module, path, MAX_PATH);
  const UINT w = GetWindowsDirectoryA(windows, MAX_PATH);
  if (n == 0 || n >= MAX_PATH || w == 0 || w >= MAX_PATH) return false;
  return CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, path, static_cast<int>(w), windows,
                        static_cast<int>(w)) != CSTR_EQUAL;
}

}  // namespace

// The executable and the program's own DLLs it loads, directly or through
// each other: the library's calls are the program's too when it is a DLL.
int redirect_import(void* real, void* replacement) {
  if (real == nullptr || replacement == nullptr) return 0;
  std::vector<HMODULE> modules{GetModuleHandleA(nullptr)};
  int changed = 0;
  for (size_t i = 0; i < modules.size(); ++i) {
    auto* base = reinterpret_cast<uint8_t*>(modules[i]);
    changed += redirect_in(base, real, replacement);
    for (auto* desc = imports_of(base); desc != nullptr && desc->Name != 0; ++desc) {
      HMODULE dll = GetModuleHandleA(reinterpret_cast<const char*>(base + desc->Name));
      if (dll == nullptr || !is_program_dll(dll)) continue;
      if (std::find(modules.begin(), modules.end(), dll) == modules.end()) modules.push_back(dll);
    }
  }
  return changed;
}

void* redirect_system_import(const char* dll, const char* name, void* replacement) {
  HMODULE module = LoadLibraryA(dll);
  if (module == nullptr) return nullptr;
  void* real = reinterpret_cast<void*>(GetProcAddress(module, name));
  if (real != nullptr) redirect_import(real, replacement);
  return real;
}

}  // namespace vlmr
