// Room script: driving and checking a program without a person. The script
// of input is read (script.*) and played after its frames by this driver,
// its `expect` lines hold frames against references (expect.*), a person's
// session is recorded as a script (record.*), and the frame clock counts the
// program's time in frames (frame_clock.*). Platform-neutral, as are the
// pictures/ and reports/ rooms beside it; no neutral room includes a hook
// room. Each way of hooking into a program has a room of its own that gives
// the driver its presents and takes its input: hooks/core (our own layer's
// hooks, Linux), hooks/win32 (the Windows build's import redirection), and
// the browser build's, to come, in hooks/web.
//
// Driving a program without a person: the script of input (VELMORA_SCRIPT)
// with its frame checks (expect.h), the frame clock under it (frame_clock.h),
// the frame limit (VELMORA_FRAMES) and the screenshot of the last frame
// (VELMORA_SCREENSHOT). One driver serves every build; it is written over
// Win32 calls (posted messages, the capture and the window under the pointer,
// glReadPixels). Each platform hands it every present and every closing
// window, and gives it the few things only the platform can do (the second
// half of this header).
#pragma once

#include "vlmr_platform.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vlmr {
struct ScriptAction;
}

namespace vlmr::drive {

// Ends the program over a setting it cannot use: `message` (naming the
// setting and why) on stderr, then exit code 2. Every driver setting
// (VELMORA_SCRIPT, VELMORA_FRAMES, VELMORA_CLOCK, VELMORA_RECORD...) ends so.
[[noreturn]] void fail_setting(const std::string& message);

// ------------------------------------------- called by the platform's hooks
// The settings are read from the environment on first use; a bad one ends
// the program with exit code 2 and a message naming it.

// SwapBuffers of window is about to present frame number `frame` (1 for the
// first); the frame is still in the buffer being drawn and window's context
// is current. Takes the screenshots the frame asks for.
void before_present(HWND window, long frame);
// The frame has been presented (or, `presented` false, the platform could
// not show it: its window is gone): moves the frame clock (frame_clock.h) on,
// posts the input of the script's actions for it, and closes the window after
// the frame limit.
void after_present(HWND window, long frame, bool presented = true);
// A window with a pixel format is being destroyed: when it presented the
// latest frame, that frame's picture is kept for VELMORA_SCREENSHOT, which is
// written when the process ends from the last frame presented by any window.
void window_closing(HWND window);

// Plays actions on window at once, whatever frames they name, as the frames
// would play them (input queued as a person's, close requested) from a fresh
// state (no key or button held). A screenshot or frame check reads the frame
// back with the child windows laid over it, and writes and reads no file (a
// check compares the frame with itself). For the fuzz harness, which
// plays arbitrary scripts on one window; the caller dispatches the messages.
void play_now(HWND window, const std::vector<ScriptAction>& actions);

// The client area of window as top-row-first RGBA, read from the buffer being
// drawn with glReadPixels (window's context must be current). Leaves the
// program's pixel-store and read-buffer state as it was. The pixels go into
// `reuse`'s memory when it has room for them: a frame-sized buffer freshly
// allocated costs a page fault per 4 kB on its first writing, several
// milliseconds for a 794x578 frame while the driver's threads draw beside it.
std::vector<uint8_t> read_gl_pixels(HWND window, int& width, int& height,
                                    std::vector<uint8_t> reuse = {});

// Lays a child window's picture (w x h 32-bit 0x00RRGGBB values, top row
// first) over rgba (width x height RGBA, top row first) with its top-left at
// origin, only where shape (the child's window region, in its own
// coordinates) holds when there is one; what falls outside rgba is dropped.
void lay_over(std::vector<uint8_t>& rgba, int width, int height, POINT origin,
              const uint32_t* picture, int w, int h, HRGN shape);

// -------------------------------------------------- given by each platform

// Input as it comes from a person: the pointer moves to a screen point, a key
// or mouse button changes state, a keyboard or mouse message is queued for a
// window (behind the messages the program posted, where the platform can).
void move_pointer(POINT screen);
void set_key(int vk, bool down);
void queue_input(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Lays the visible child windows of parent (painted with GDI: image buttons,
// a status bar) over rgba, the parent's client area (width x height, top row
// first), each within its own shape: what the window shows.
void draw_child_windows(HWND parent, std::vector<uint8_t>& rgba, int width, int height);

// The frame clock has moved on: the platform serves the timers that fell due
// by it, where it does not ask the clock itself when it looks for them.
void serve_due_timers();

}  // namespace vlmr::drive
