// Chooses and opens the backend named by VELMORA_PLATFORM; unset, Wayland
// when a Wayland session answers, else X11.
#include "core.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <link.h>
#include <pthread.h>
#include <unistd.h>

// The C++ run time's exit-handler records (the Itanium C++ ABI): each module's
// handle, and running the handlers registered under one.
extern "C" __attribute__((visibility("hidden"))) void* __dso_handle;
extern "C" void __cxa_finalize(void* handle);

namespace vlmr {
namespace {

// A process forked from this one once the backend is open shares its display
// connection and its GL driver's state, but none of its threads. The exit
// handlers and destructors the parent's shared libraries registered are not
// the child's to run: they would send requests on the shared X connection
// (which breaks the parent's), or release EGL objects and wait for driver
// threads that exist only in the parent. A forked child's exit() therefore
// runs the handlers registered from the executable (the program's atexit
// handlers and its static destructors; Velmora's own, linked into it, act
// only in the process that made what they release) and then ends at once
// with its status, after flushing its C streams. The handler is registered in
// the child right after the fork, so it runs before every handler registered
// in the parent.

// The handle the executable's atexit registrations carry, when this code is
// part of the executable (a static link into a position-independent one);
// null otherwise (a shared libvelmora, whose handle is its own), and a forked
// child then runs no handler registered before the fork.
void* executable_handle() {
  if (__dso_handle == nullptr) return nullptr;
  Dl_info self{};
  if (dladdr(reinterpret_cast<void*>(&executable_handle), &self) == 0) return nullptr;
  void* program_base = nullptr;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* base) {
        *static_cast<void**>(base) = reinterpret_cast<void*>(info->dlpi_addr);
        return 1;  // the first is the executable
      },
      &program_base);
  return self.dli_fbase == program_base ? __dso_handle : nullptr;
}

void end_forked_child(int status, void*) {
  if (void* program = executable_handle()) __cxa_finalize(program);
  std::fflush(nullptr);
  _exit(status);
}

void watch_forks() {
  pthread_atfork(nullptr, nullptr, [] { on_exit(end_forked_child, nullptr); });
}

// Opens the backend; false (after writing why and what to do on stderr) when
// it cannot start.
bool open_backend(const char* name, std::unique_ptr<Backend>& candidate) {
  std::string error;
  if (candidate && candidate->open(error)) return true;
  std::fprintf(stderr, "velmora: the %s platform cannot start: %s\n", name,
               error.empty() ? "no backend" : error.c_str());
  if (std::strcmp(name, "headless") != 0)
    std::fprintf(stderr, "velmora: to run without a display, set VELMORA_PLATFORM=headless\n");
  return false;
}

// With no choice made: Wayland when WAYLAND_DISPLAY names a compositor that
// answers (and the backend is built), silently passing over to X11 otherwise.
std::unique_ptr<Backend> session_backend(const char*& name) {
  const char* session = std::getenv("WAYLAND_DISPLAY");
  if (session != nullptr && *session != '\0') {
    std::unique_ptr<Backend> wayland = make_wayland_backend();
    std::string error;
    if (wayland && wayland->open(error)) {
      name = "wayland";
      return wayland;
    }
  }
  name = "x11";
  return make_x11_backend();
}

}  // namespace

#ifndef VLMR_HAS_WAYLAND
std::unique_ptr<Backend> make_wayland_backend() { return nullptr; }
#endif

Backend* backend() {
  // The backend lives until the process ends and is never destroyed: tearing
  // a GL driver down from an exit handler, possibly with a context still
  // current, is not safe, and the system releases everything anyway.
  static Backend* chosen = nullptr;
  static bool tried = false;
  if (tried) return chosen;
  tried = true;

  const char* name = std::getenv("VELMORA_PLATFORM");
  std::unique_ptr<Backend> candidate;
  if (!name || !*name) {
    candidate = session_backend(name);
    if (std::strcmp(name, "wayland") == 0) {
      chosen = candidate.release();
      watch_forks();
      return chosen;
    }
  } else if (std::strcmp(name, "x11") == 0) {
    candidate = make_x11_backend();
  } else if (std::strcmp(name, "wayland") == 0) {
    candidate = make_wayland_backend();
    if (!candidate) {
      std::fprintf(stderr, "velmora: this build has no Wayland platform; choose x11 or headless\n");
      return nullptr;
    }
  } else if (std::strcmp(name, "headless") == 0) {
    candidate = make_headless_backend();
  } else {
    std::fprintf(stderr,
                 "velmora: unknown platform VELMORA_PLATFORM=%s; choose wayland, x11 or headless\n",
                 name);
    return nullptr;
  }
  if (!open_backend(name, candidate)) return nullptr;
  chosen = candidate.release();
  watch_forks();
  return chosen;
}

}  // namespace vlmr

const char* VlmrPlatformName() {
  vlmr::Backend* b = vlmr::backend();
  return b ? b->name() : "none";
}
