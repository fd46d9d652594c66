// Frame checks: the script action `expect FILE [TOLERANCE]` holds the frame,
// as a screenshot shows it, against a reference picture.
//
// A check that fails does not stop the run: it prints one line on stderr
//   SCRIPT:LINE: frame N: P pixels differ by more than C (largest channel
//   difference D, within (x0,y0)-(x1,y1)); drawn: FILE.actual.png,
//   difference: FILE.diff.png
// and leaves two pictures beside the reference (its name without .png, then
// .actual.png and .diff.png): the frame as drawn, and the differing pixels in
// magenta over a faded grey copy of it. A reference that is missing, cannot
// be read, is not a PNG or has another size fails the check too, saying so,
// with the frame as drawn written. When the process ends after any failed
// check (or with a check whose frame was never drawn), its exit code is
// kExpectFailedExit.
//
// VELMORA_UPDATE_REFERENCES=1 writes each reference from the frame instead of
// comparing, and says which it wrote.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "script.h"

namespace vlmr::drive {

// The exit code of a run in which a frame check failed.
constexpr int kExpectFailedExit = 5;

// How a frame compares with its reference (both width x height RGBA, top row
// first; alpha is not compared).
struct Comparison {
  long differing = 0;  // pixels with a channel more than the tolerance apart
  int largest = 0;     // the largest channel difference of any pixel
  int left = 0, top = 0, right = -1, bottom = -1;  // the differing pixels' box
  bool passed = true;  // no more differing pixels than the tolerance allows
};
Comparison compare_frames(const uint8_t* frame, const uint8_t* reference, int width, int height,
                          const Tolerance& tolerance);

// The difference picture: the frame faded to grey, the pixels that differ by
// more than `channel` in magenta.
std::vector<uint8_t> difference_picture(const uint8_t* frame, const uint8_t* reference, int width,
                                        int height, int channel);

// Writes a frame as PNG, opaque whatever alpha the program drew with.
bool write_frame(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);

// The picture files of a reference: FILE without .png, then `suffix`.
std::string beside_reference(const std::string& reference, const char* suffix);

// Removes the pictures a failed check of `reference` left beside it (the frame
// as drawn and the difference picture), once they no longer tell the truth:
// the check passed, the reference was rewritten, or it fails anew.
void remove_failure_pictures(const std::string& reference);

// Reads VELMORA_UPDATE_REFERENCES (once; a bad value ends the program with
// exit code 2 and a message naming it). True when references are written.
bool update_references();

// Starts reading the references of the `expect` actions among `actions` (in
// frame order), ahead of their frames, on a thread of their own; the checks
// then take them from it. Nothing when references are being written.
void read_references_ahead(const std::vector<ScriptAction>& actions);

// Runs the check of `check` (an Expect action of `script`) on frame number
// `frame`, as described above; false when it failed.
bool run_frame_check(const ScriptAction& check, const std::string& script, long frame,
                     const std::vector<uint8_t>& rgba, int width, int height);

// At the end of the run: the checks in `unrun` never ran (their frames were
// not drawn) and fail; when any check failed, a summary line and exit code
// kExpectFailedExit. Returns the exit code to end with, 0 for none.
int finish_frame_checks(const std::vector<const ScriptAction*>& unrun, const std::string& script,
                        long last_frame);

}  // namespace vlmr::drive
