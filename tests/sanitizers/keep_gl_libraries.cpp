// Linked into every executable of the sanitizer build (and only there): keeps
// the OpenGL implementation's libraries loaded until the process ends.
//
// libglvnd unloads its vendor libraries, and Mesa its DRI driver, when a
// display is terminated. LeakSanitizer looks for leaks later, at exit. By then
// the driver's globals are gone from the address space, so the memory they
// still point at looks unreachable, and the allocation stacks of that memory
// no longer fall inside any module: they print as "<unknown module>", which no
// suppression can name. Opening the libraries here first, with RTLD_NODELETE,
// turns every later dlclose of them into a no-op, so their globals keep being
// scanned and their frames keep their library's name.
#include <dlfcn.h>
#include <link.h>
#include <limits.h>
#include <stdlib.h>

#include <string>

namespace {

void* keep(const char* path) { return dlopen(path, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE); }

// Mesa's loader looks for drivers in LIBGL_DRIVERS_PATH when it is set,
// otherwise in dri/ beside its own libraries. Each folder gets the software
// driver, which renders every context where there is no GPU, and its kms_
// name, opened for a render node. Debian's Mesa builds every DRI driver into
// one file with a hard link per name, and the dynamic loader knows a file by
// its device and inode, so a later open by another name or path finds this
// copy already loaded.
void keep_drivers_in(const std::string& folder) {
  for (const char* name : {"swrast_dri.so", "kms_swrast_dri.so"}) keep((folder + "/" + name).c_str());
}

__attribute__((constructor)) void keep_gl_libraries() {
  void* egl = keep("libEGL_mesa.so.0");
  keep("libGLX_mesa.so.0");
  if (const char* paths = getenv("LIBGL_DRIVERS_PATH"); paths != nullptr && *paths != '\0') {
    std::string list = paths;
    for (size_t start = 0; start <= list.size();) {
      size_t end = list.find(':', start);
      if (end == std::string::npos) end = list.size();
      if (end > start) keep_drivers_in(list.substr(start, end - start));
      start = end + 1;
    }
    return;
  }
  char origin[PATH_MAX];
  char canonical[PATH_MAX];
  if (egl != nullptr && dlinfo(egl, RTLD_DI_ORIGIN, origin) == 0 && realpath(origin, canonical) != nullptr)
    keep_drivers_in(std::string(canonical) + "/dri");
}

}  // namespace
