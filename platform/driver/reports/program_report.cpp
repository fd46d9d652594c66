// The driver's VELMORA_TRACE and VELMORA_TIMING (see program_report.h).
#include "program_report.h"

#include <cstdlib>
#include <sstream>
#include <string>

#include "frame_timing.h"
#include "process_id.h"

namespace vlmr::drive {
namespace {

using Clock = FrameTiming::Clock;

// Made while the program starts (when the driver is loaded: start-up for a
// program that marks none) and never destroyed: the timing report is written
// at exit, and windows may still present while the process ends.
FrameTiming* const g_timing = new FrameTiming;

// Written by the process that presented the frames, not by a forked child
// ending with a copy of their records.
const unsigned long g_process = this_process_id();

void write_report_at_exit() {
  if (this_process_id() == g_process) g_timing->write_report();
}

const bool g_exit_registered = [] {
  if (g_timing->active()) std::atexit(write_report_at_exit);
  return true;
}();

// Takes the program's start-up marks from its window, if it left any.
void read_marks(HWND window) {
  const auto* text = static_cast<const char*>(GetPropA(window, "VelmoraStartUpMarks"));
  if (text == nullptr) return;
  std::istringstream lines(text);
  std::string name;
  long long ns = 0;
  for (bool first = true; lines >> name >> ns; first = false) {
    const Clock::time_point at(
        std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(ns)));
    if (first && name != "start") return;  // not marks this reader knows
    if (first)
      g_timing->start_at(at);
    else
      g_timing->mark(name, at);
  }
}

}  // namespace

void report_before_present(HWND, long frame) {
  if (frame == 1 && g_timing->active()) g_timing->present_begins();
}

void report_after_present(HWND window, long frame) {
  if (!g_timing->active()) return;
  if (frame == 1) read_marks(window);
  const char* columns = nullptr;
  if (g_timing->tracing()) {
    using Columns = const char* (*)();
    if (auto program = reinterpret_cast<Columns>(GetPropA(window, "VelmoraTraceColumns"))) {
      columns = program();
    }
  }
  g_timing->presented(frame, columns);
}

}  // namespace vlmr::drive
