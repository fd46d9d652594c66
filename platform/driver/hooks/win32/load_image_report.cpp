// Files the program could not use, in the Windows build: the executable's
// LoadImageA calls are redirected here, so a bitmap file the system cannot
// load is named on stderr as our own LoadImageA names it (load_diagnostics.h),
// when the environment asks for it or a script or recording drives the program.
#include "import_patch.h"
#include "load_diagnostics.h"
#include "vlmr_platform.h"
#include "win32_hooks.h"

namespace vlmr {
namespace {

using LoadImageFn = HANDLE(WINAPI*)(HINSTANCE, LPCSTR, UINT, int, int, UINT);
LoadImageFn g_real_load_image = nullptr;

HANDLE WINAPI reported_load_image(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy,
                                  UINT load) {
  HANDLE image = g_real_load_image(instance, name, type, cx, cy, load);
  if (image == nullptr && type == IMAGE_BITMAP && (load & LR_LOADFROMFILE) != 0 &&
      name != nullptr) {
    report_unusable("LoadImageA", name);
  }
  return image;
}

}  // namespace

void install_load_image_report() {
  g_real_load_image = redirect_system_import("user32.dll", "LoadImageA", &reported_load_image);
}

}  // namespace vlmr
