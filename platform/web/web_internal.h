// The browser backend's own interface: the page's side (web_page.js) as C
// calls, and the key table.
#pragma once

#include "core.h"

#include <cstdint>

namespace vlmr::web {

// The virtual key of a DOM KeyboardEvent.code, 0 for a key it does not know.
int virtual_key(const char* code);

}  // namespace vlmr::web

// The page's side of the backend (platform/web/web_page.js).
extern "C" {
// Sizes the canvas and starts listening to it; `screen` is the virtual
// screen's size.
void vlmr_web_open(int width, int height);
void vlmr_web_canvas_size(int width, int height);
// The next input event, if any: fields[0] is its kind (a WebEvent), the rest
// its values; `code` takes a key's DOM code. Returns 0 when none is waiting.
int vlmr_web_next_event(int* fields, char* code, int code_size);
// Yields to the browser until its next animation frame.
void vlmr_web_wait_frame(void);
// Yields to the browser until an input event comes or timeout_ms passed
// (negative: no limit).
void vlmr_web_wait_event(int timeout_ms);
// Shows a modal box in the page and yields until it is closed.
void vlmr_web_message_box(const char* text, const char* caption);
// Shows, moves or hides a child window's picture over the canvas: RGBA
// pixels, alpha 0 outside its shape.
void vlmr_web_show_child(int id, int x, int y, int width, int height, const uint8_t* rgba,
                         int visible);
void vlmr_web_forget_child(int id);
// The program moves the pointer itself (its free-look camera): the next
// click on the canvas locks the pointer.
void vlmr_web_want_pointer_lock(void);
}

enum WebEvent {
  kWebKeyDown = 1,   // code
  kWebKeyUp = 2,     // code
  kWebButtonDown = 3,  // button, x, y
  kWebButtonUp = 4,    // button, x, y
  kWebMove = 5,        // x, y, dx, dy, locked
  kWebWheel = 6,       // notches (positive: away from the user)
  kWebBlur = 7,
};
