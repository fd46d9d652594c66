// What the programs add to the run reports the driver keeps for any program
// (VELMORA_TRACE, VELMORA_TIMING; the README lists their columns): the start-up
// phases they mark and their state after each frame, handed over through two
// properties of the program's window. The properties are set only while a
// report is switched on (VELMORA_TRACE or VELMORA_TIMING is set), and removed
// before the window is destroyed.
#pragma once

#include <chrono>
#include <string>

#include "vlmr_platform.h"

namespace skeleton {

// One line describing the program's state after a frame, for VELMORA_TRACE.
using StateLine = std::string (*)();

class FrameReport {
 public:
  FrameReport();  // start-up begins here; reads whether a report is on
  FrameReport(const FrameReport&) = delete;
  FrameReport& operator=(const FrameReport&) = delete;

  // Ends a start-up phase begun where the previous one ended (or at start-up);
  // `name` keys its line in the timing report.
  void phase_ends(const char* name);
  // The window whose presents the reports follow, and the program's state
  // line (may be null) for its trace.
  void attach(HWND window, StateLine state);
  // After a frame's drawing, before its buffers are swapped: the first ends
  // the "first_draw" phase and hands the start-up phases over.
  void frame_drawn();
  // After each frame's buffers are swapped: once the first frame is
  // presented the driver has read the start-up phases, and their property
  // goes.
  void frame_presented();
  // Before the window is destroyed: removes what attach and frame_drawn set.
  void detach();

 private:
  bool on_ = false;  // a report asks for the program's columns or phases
  HWND window_ = nullptr;
  std::string marks_;  // "name nanoseconds" lines, from "start"
  bool handed_over_ = false;
  bool marks_set_ = false;
  bool columns_set_ = false;
};

}  // namespace skeleton
