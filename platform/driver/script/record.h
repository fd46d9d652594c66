// Recording a person's session as a driving script (VELMORA_RECORD=file).
//
// Every input the program's window gets from a person is written as the
// script lines that replay it to the same frames: keys down and up by name
// (a held key's repeats as repeated downs), mouse buttons and moves (the
// moves of one frame merged into its last, as a replay merges them), the
// window's new size, and the close button. A line's frame is the last one
// presented when the input came, so the replay posts it at the same point.
// The file starts with comment lines naming the program, the screen and
// client size, the frame rate and the shot key. Recording runs the program on
// the frame clock (frame_clock.h), as the replay will.
//
// The shot key (VELMORA_RECORD_SHOT, a key name as scripts write them,
// default F12) is kept from the program: each press adds an `expect` line for
// the next frame and writes that frame beside the file, as NAME-N.png (NAME:
// the file's name without its extension), the reference the replay holds the
// frame against.
//
// A file that cannot be written, or a bad shot key, ends the program with
// exit code 2 and a message naming it, at its first frame, before any input.
#pragma once

#include <cstdint>
#include <vector>

#include "vlmr_platform.h"

namespace vlmr::drive {

// Whether VELMORA_RECORD is set (read once; the file is opened then).
bool recording();

// Whether the shot key was pressed since the last present: the next frame is
// to be read back for record_before_present.
bool record_wants_shot();

// SwapBuffers is about to present frame `frame` of window: the header is
// written at the first, and the frame is written as a picture when a shot
// was asked for (pixels: the frame as a screenshot shows it).
void record_before_present(HWND window, long frame, std::vector<uint8_t>& pixels, int& width,
                           int& height, bool& have_pixels);
// Frame `frame` was presented: waiting lines are written out.
void record_after_present(long frame);

// Given by the platform's input path: see core.h's InputHook.
bool record_takes_key(HWND top, int vk, bool down);
void record_input(HWND top, UINT message, int a, int b);

}  // namespace vlmr::drive
