// Message boxes in the Windows build. Every box the program shows also writes
// "caption: text" to stderr, as on the other platforms, so a run leaves a
// record of its fatal errors. With VELMORA_MESSAGE_BOX=stderr the box itself
// is skipped and answered OK: a program run by a test or a script ends on its
// error instead of waiting for a person to press OK.
#include "import_patch.h"
#include "vlmr_platform.h"
#include "win32_hooks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vlmr {
namespace {

using MessageBoxFn = int(WINAPI*)(HWND, LPCSTR, LPCSTR, UINT);
MessageBoxFn g_real_message_box = nullptr;

bool skip_boxes() {
  const char* v = std::getenv("VELMORA_MESSAGE_BOX");
  return v != nullptr && std::strcmp(v, "stderr") == 0;
}

int WINAPI message_box(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
  std::fflush(stderr);
  if (skip_boxes()) return IDOK;
  return g_real_message_box(owner, text, caption, type);
}

}  // namespace

void install_message_box_answer() {
  g_real_message_box = redirect_system_import("user32.dll", "MessageBoxA", &message_box);
}

}  // namespace vlmr
