// Room reports: what a run reports about itself, each switched on by an
// environment variable: this trace and timing report, the driver's report of
// every program (program_report.*) and the first-frame mark the start-up
// benchmark times (first_frame_mark.*). Platform-neutral: no hook room is
// included.
//
// Reports of a program run, each switched on by an environment variable and
// written nowhere otherwise: the driver keeps them for every program
// (program_report.*), the bench's bare floor programs with this class alone.
//   VELMORA_TRACE=file   one line per presented frame:
//                          frame time_ms frame_ms [the program's columns]
//                        frame: the frame's number (1 for the first);
//                        time_ms: when its present ended, in milliseconds
//                        from start-up; frame_ms: milliseconds since the
//                        present before it ended (for frame 1, since
//                        start-up); then the columns the program adds.
//   VELMORA_TIMING=file  once the run is over, "name value" lines:
//                          first_frame_ms    start-up to the end of the first present
//                          <phase>_ms        each start-up phase the program marked,
//                                            from the mark before it (or start-up)
//                          first_present_ms  from the last mark (else from the
//                                            first present's start) to its end
//                          frames            frames presented
//                          median_frame_ms   median time from one present's end to
//                                            the next's (the first present's, for one)
//                          slowest_frame_ms  the longest of those times
#pragma once

#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace vlmr {

class FrameTiming {
 public:
  using Clock = std::chrono::steady_clock;

  // Reads the environment; start-up is now unless start_at says otherwise.
  FrameTiming();
  ~FrameTiming();
  FrameTiming(const FrameTiming&) = delete;
  FrameTiming& operator=(const FrameTiming&) = delete;

  bool active() const { return trace_ != nullptr || !timing_path_.empty(); }
  bool tracing() const { return trace_ != nullptr; }

  // Before the first present: start-up began at `at`; a start-up phase named
  // `name` ended at `at` (phases follow one another in the order marked).
  void start_at(Clock::time_point at);
  void mark(const std::string& name, Clock::time_point at = Clock::now());

  // Around each present; `columns` (may be null) ends the frame's trace line.
  void present_begins();
  void presented(long frame, const char* columns);

  // Writes VELMORA_TIMING, once, if a frame was presented.
  void write_report();

 private:
  std::FILE* trace_ = nullptr;
  std::string timing_path_;
  Clock::time_point start_;
  Clock::time_point last_mark_{};
  bool marked_ = false;
  Clock::time_point present_start_{};
  Clock::time_point last_present_{};
  std::vector<std::pair<std::string, double>> phases_;
  double first_frame_ms_ = -1;
  double first_present_ms_ = -1;
  std::vector<double> frame_ms_;  // between presents, from the second on
  bool written_ = false;
};

}  // namespace vlmr
