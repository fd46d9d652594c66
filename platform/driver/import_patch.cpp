// Redirects the executable's imports through its PE import table: each slot
// the loader filled with the system function's address is pointed at ours.
#include "import_patch.h"
#include "vlmr_platform.h"

#include <cstdint>

namespace vlmr {

int redirect_import(void* real, void* replacement) {
  if (real == nullptr || replacement == nullptr) return 0;
  auto* base = reinterpret_cast<uint8_t*>(GetModuleHandleA(nullptr));
  auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
  if (dos->e_magic != IMAGE_DOS_SIGNATURE) return 0;
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (dir.VirtualAddress == 0) return 0;

  int changed = 0;
  for (auto* desc = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress);
       desc->Name != 0; ++desc) {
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

void* redirect_system_import(const char* dll, const char* name, void* replacement) {
  HMODULE module = LoadLibraryA(dll);
  if (module == nullptr) return nullptr;
  void* real = reinterpret_cast<void*>(GetProcAddress(module, name));
  if (real != nullptr) redirect_import(real, replacement);
  return real;
}

}  // namespace vlmr
