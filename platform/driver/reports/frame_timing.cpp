// VELMORA_TRACE and VELMORA_TIMING (see frame_timing.h).
#include "frame_timing.h"

#include <algorithm>
#include <cstdlib>

namespace vlmr {
namespace {

// Signed milliseconds from a to b, with the fraction kept.
double ms_between(FrameTiming::Clock::time_point a, FrameTiming::Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

}  // namespace

// start_ is construction time until start_at moves it; an unopenable trace path is reported and
// leaves tracing off.
FrameTiming::FrameTiming() : start_(Clock::now()) {
  if (const char* path = std::getenv("VELMORA_TRACE"); path && *path) {
    trace_ = std::fopen(path, "w");
    if (trace_ == nullptr) std::fprintf(stderr, "VELMORA_TRACE: cannot write %s\n", path);
  }
  if (const char* path = std::getenv("VELMORA_TIMING"); path && *path) timing_path_ = path;
}

FrameTiming::~FrameTiming() {
  write_report();
  if (trace_ != nullptr) std::fclose(trace_);
}

// Ignored once a phase is marked or a frame presented, so every phase is measured from one start.
void FrameTiming::start_at(Clock::time_point at) {
  if (first_frame_ms_ < 0 && !marked_) start_ = at;
}

// The first phase runs from start_, each later one from the mark before it: start at 0 with marks
// at 40 ms and 100 ms records 40 and 60.
void FrameTiming::mark(const std::string& name, Clock::time_point at) {
  if (first_frame_ms_ >= 0) return;
  phases_.emplace_back(name, ms_between(marked_ ? last_mark_ : start_, at));
  last_mark_ = at;
  marked_ = true;
}

void FrameTiming::present_begins() {
  if (first_frame_ms_ < 0) present_start_ = Clock::now();
}

// The first call fixes first_frame_ms_ and first_present_ms_; each later call records the gap
// since the previous present.
void FrameTiming::presented(long frame, const char* columns) {
  if (!active()) return;
  const Clock::time_point now = Clock::now();
  double since;
  if (first_frame_ms_ < 0) {
    first_frame_ms_ = since = ms_between(start_, now);
    first_present_ms_ = ms_between(marked_ ? last_mark_ : present_start_, now);
  } else {
    since = ms_between(last_present_, now);
    frame_ms_.push_back(since);
  }
  last_present_ = now;
  if (trace_ == nullptr) return;
  std::fprintf(trace_, "%ld %.3f %.3f", frame, ms_between(start_, now), since);
  if (columns != nullptr && *columns != '\0') std::fprintf(trace_, " %s", columns);
  std::fputc('\n', trace_);
  std::fflush(trace_);  // a run-time error exits without unwinding
}

// Runs at most once, and only if a path is set and a frame was presented; the destructor also
// calls it.
void FrameTiming::write_report() {
  if (written_ || timing_path_.empty() || first_frame_ms_ < 0) return;
  written_ = true;
  std::FILE* f = std::fopen(timing_path_.c_str(), "w");
  if (f == nullptr) {
    std::fprintf(stderr, "VELMORA_TIMING: cannot write %s\n", timing_path_.c_str());
    return;
  }
  std::fprintf(f, "first_frame_ms %.3f\n", first_frame_ms_);
  for (const auto& [name, ms] : phases_) std::fprintf(f, "%s_ms %.3f\n", name.c_str(), ms);
  std::fprintf(f, "first_present_ms %.3f\n", first_present_ms_);
  // Copied because nth_element reorders; with one frame, its first present stands in as the only
  // time.
  std::vector<double> times = frame_ms_;
  if (times.empty()) times.push_back(first_present_ms_);
  // For an even count this takes the upper middle: gaps {10, 30} give index 1, so 30.
  const auto middle = times.begin() + static_cast<long>(times.size() / 2);
  std::nth_element(times.begin(), middle, times.end());
  std::fprintf(f, "frames %zu\nmedian_frame_ms %.3f\nslowest_frame_ms %.3f\n", frame_ms_.size() + 1,
               *middle, *std::max_element(times.begin(), times.end()));
  std::fclose(f);
}

}  // namespace vlmr
