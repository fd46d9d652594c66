// The choices of a message box, the same on every build and backend: the
// buttons a box type shows, the one Return presses, the one Escape and the
// close button give, and the answer VELMORA_MESSAGE_BOX names. A backend only
// shows the buttons and reports the one pressed. Header-only: the Windows
// build's driver answers the system's boxes with it too.
#pragma once

#include "vlmr_platform.h"

#include <cstdio>
#include <cstring>

namespace vlmr {

struct BoxButton {
  int id;             // IDOK, IDYES...
  const char* label;  // as the button shows it
};

struct BoxButtons {
  BoxButton button[3];
  int count;
};

// The buttons of a box of this type, left to right. An unknown button set
// shows OK, as Win32 does.
inline BoxButtons message_box_buttons(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{{IDOK, "OK"}, {IDCANCEL, "Cancel"}}, 2};
    case MB_ABORTRETRYIGNORE:
      return {{{IDABORT, "Abort"}, {IDRETRY, "Retry"}, {IDIGNORE, "Ignore"}}, 3};
    case MB_YESNOCANCEL: return {{{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}}, 3};
    case MB_YESNO: return {{{IDYES, "Yes"}, {IDNO, "No"}}, 2};
    case MB_RETRYCANCEL: return {{{IDRETRY, "Retry"}, {IDCANCEL, "Cancel"}}, 2};
    default: return {{{IDOK, "OK"}}, 1};
  }
}

// The button Return presses: MB_DEFBUTTON1..3, the first when the box has
// fewer buttons than that.
inline int message_box_default(UINT type) {
  const BoxButtons b = message_box_buttons(type);
  const int index = static_cast<int>((type & MB_DEFMASK) >> 8);
  return b.button[index < b.count ? index : 0].id;
}

// What Escape and the close button answer: Cancel where the box has it, OK
// on a box with OK alone, else 0 (a Yes/No or Abort/Retry/Ignore box must be
// answered with a button).
inline int message_box_escape(UINT type) {
  const BoxButtons b = message_box_buttons(type);
  for (int i = 0; i < b.count; ++i)
    if (b.button[i].id == IDCANCEL) return IDCANCEL;
  return b.count == 1 ? IDOK : 0;
}

// The answer VELMORA_MESSAGE_BOX gives a box of this type without showing
// it: `yes`, `no`, `ok` or `cancel` name a button (a box without that button
// gets its default answer), `stderr` the default answer. 0: the setting is
// unset (or not one of these, which is reported) and a person answers.
inline int message_box_setting_answer(UINT type, const char* setting) {
  if (setting == nullptr || *setting == '\0') return 0;
  static const struct {
    const char* name;
    int id;
  } names[] = {{"yes", IDYES}, {"no", IDNO}, {"ok", IDOK}, {"cancel", IDCANCEL}, {"stderr", 0}};
  for (const auto& n : names) {
    if (std::strcmp(setting, n.name) != 0) continue;
    const BoxButtons b = message_box_buttons(type);
    for (int i = 0; i < b.count; ++i)
      if (b.button[i].id == n.id) return n.id;
    return message_box_default(type);
  }
  std::fprintf(stderr,
               "VELMORA_MESSAGE_BOX: '%s' is none of yes, no, ok, cancel, stderr; the box is "
               "shown\n",
               setting);
  return 0;
}

}  // namespace vlmr
