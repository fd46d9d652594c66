// MessageBoxA: every box writes "caption: text" to stderr, so a run leaves a
// record of its questions and errors; VELMORA_MESSAGE_BOX answers it without
// a person (message_box_choice.h), else the backend shows it.
#include "core.h"
#include "message_box_choice.h"

#include <cstdio>
#include <cstdlib>


int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  if (!text) text = "";
  if (!caption) caption = "Error";
  const int named = vlmr::message_box_setting_answer(type, std::getenv("VELMORA_MESSAGE_BOX"));
  vlmr::Backend* b = named == 0 ? vlmr::backend() : nullptr;
  if (b) return b->message_box(owner, text, caption, type);
  std::fprintf(stderr, "%s: %s\n", caption, text);
  std::fflush(stderr);
  return named != 0 ? named : vlmr::message_box_default(type);
}
