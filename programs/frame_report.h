// Optional reports of a program run, each switched on by an environment
// variable and written nowhere otherwise:
//   VELMORA_TRACE=file   one line per frame: the frame number and the
//                        program's state after it
//   VELMORA_TIMING=file  at the end: milliseconds from start-up to the end of
//                        the first frame, the phases that time splits into
//                        (opening the window, the GL set-up, building the
//                        lists, drawing the first frame, presenting it), and
//                        the median frame time
#pragma once

#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace skeleton {

class FrameReport {
 public:
  FrameReport();  // reads the environment; the start-up clock starts here
  ~FrameReport();
  FrameReport(const FrameReport&) = delete;
  FrameReport& operator=(const FrameReport&) = delete;

  bool tracing() const { return trace_ != nullptr; }
  // Ends a start-up phase begun where the previous one ended (or at start-up);
  // `name` keys its line in the timing report.
  void phase_ends(const char* name);
  void frame_begins();
  // After the frame's drawing, before its buffers are swapped.
  void frame_drawn();
  // After the frame's buffers were swapped; `state` is written when tracing.
  void frame_ends(const std::string& state);

 private:
  using Clock = std::chrono::steady_clock;
  std::FILE* trace_ = nullptr;
  std::string timing_path_;
  Clock::time_point start_;
  Clock::time_point frame_start_;
  Clock::time_point phase_start_;
  std::vector<std::pair<std::string, double>> phases_;  // start-up phases, then the first frame's
  double first_frame_ms_ = -1;
  std::vector<double> frame_ms_;
  long frame_ = 0;
};

}  // namespace skeleton
