// Per-frame checks (see frame_checks.h).
#include "core_hooks.h"

#include "core.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace vlmr {
namespace {

volatile sig_atomic_t g_stop_signal = 0;

// The first SIGINT or SIGTERM only asks for the window to close, so the
// program ends its frame, shuts down and writes its screenshot as it would
// on its close button. A second one, while a program that no longer draws
// frames cannot act on the first, ends the process the default way.
void on_stop_signal(int sig) {
  if (g_stop_signal != 0) {
    signal(sig, SIG_DFL);
    raise(sig);
    return;
  }
  g_stop_signal = sig;
}

// Installed with the first frame: before it there is no window to close, and
// a process that never draws (a test runner, a tool) keeps the default.
void install_stop_handlers() {
  struct sigaction sa{};
  sa.sa_handler = on_stop_signal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}

const char* gl_error_name(GLenum e) {
  switch (e) {
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
    case GL_STACK_OVERFLOW: return "GL_STACK_OVERFLOW";
    case GL_STACK_UNDERFLOW: return "GL_STACK_UNDERFLOW";
    case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
    default: return "unknown GL error";
  }
}

// Every error OpenGL recorded during the frame; a failure ends the run.
void check_gl(long frame) {
  GLenum first = glGetError();
  if (first == GL_NO_ERROR) return;
  std::string all;
  for (GLenum e = first; e != GL_NO_ERROR; e = glGetError()) {
    char code[16];
    std::snprintf(code, sizeof code, " (0x%04X)", static_cast<unsigned>(e));
    if (!all.empty()) all += ", ";
    all += gl_error_name(e);
    all += code;
    if (all.size() > 512) break;  // a context that keeps reporting errors
  }
  std::fprintf(stderr, "VELMORA_GL_CHECK: frame %ld: %s\n", frame, all.c_str());
  std::fflush(stderr);
  std::exit(3);
}

// Resident set size in kB from /proc/self/statm (pages), -1 when unknown.
long resident_kb() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return -1;
  long size = 0, resident = -1;
  if (std::fscanf(f, "%ld %ld", &size, &resident) != 2) resident = -1;
  std::fclose(f);
  return resident < 0 ? -1 : resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct Settings {
  bool gl_check = false;
  std::FILE* memory_log = nullptr;
};

Settings read_check_settings() {
  Settings s;
  if (const char* v = std::getenv("VELMORA_GL_CHECK"); v && std::strcmp(v, "1") == 0) {
    s.gl_check = true;
  }
  if (const char* v = std::getenv("VELMORA_MEMORY_LOG"); v && *v) {
    s.memory_log = std::fopen(v, "w");
    if (!s.memory_log) std::fprintf(stderr, "VELMORA_MEMORY_LOG: cannot write %s\n", v);
  }
  install_stop_handlers();
  return s;
}

}  // namespace

void frame_checks(long frame) {
  static const Settings settings = read_check_settings();
  if (settings.gl_check) check_gl(frame);
  if (settings.memory_log && frame % 1000 == 0) {
    std::fprintf(settings.memory_log, "%ld %ld\n", frame, resident_kb());
    std::fflush(settings.memory_log);
  }
  if (g_stop_signal != 0) {
    // Asked once: the close button's message is posted a single time.
    static bool asked = false;
    if (!asked) {
      asked = true;
      if (Window* target = main_window()) request_close(*target);
    }
  }
}

}  // namespace vlmr
