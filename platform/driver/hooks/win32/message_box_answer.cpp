// Message boxes in the Windows build. Every box the program shows also writes
// "caption: text" to stderr, as on the other platforms, so a run leaves a
// record of its fatal errors. VELMORA_MESSAGE_BOX answers the box without
// showing it, as on the other platforms (message_box_choice.h): a program run
// by a test or a script takes the path of the answer it names, or ends on its
// error instead of waiting for a person to press OK.
#include "import_patch.h"
#include "message_box_choice.h"
#include "vlmr_platform.h"
#include "win32_hooks.h"

#include <cstdio>
#include <cstdlib>

namespace vlmr {
namespace {

using MessageBoxFn = int(WINAPI*)(HWND, LPCSTR, LPCSTR, UINT);
MessageBoxFn g_real_message_box = nullptr;

int WINAPI message_box(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
  std::fflush(stderr);
  const int named = message_box_setting_answer(type, std::getenv("VELMORA_MESSAGE_BOX"));
  if (named != 0) return named;
  return g_real_message_box(owner, text, caption, type);
}

}  // namespace

void install_message_box_answer() {
  g_real_message_box = redirect_system_import("user32.dll", "MessageBoxA", &message_box);
}

}  // namespace vlmr
