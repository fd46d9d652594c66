// The bare programs' start-up phases, in the keys the demonstration programs
// write to VELMORA_TIMING: from main to a current context ("window"), the
// first frame's drawing, its presenting, and the whole ("first_frame").
// Without the variable nothing is kept or written.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

class BareTiming {
 public:
  BareTiming() : start_(Clock::now()), last_(start_) {
    if (const char* path = std::getenv("VELMORA_TIMING"); path && *path) path_ = path;
  }
  ~BareTiming() {
    if (path_.empty() || phases_.empty()) return;
    std::FILE* f = std::fopen(path_.c_str(), "w");
    if (f == nullptr) return;
    std::fprintf(f, "first_frame_ms %.3f\n", ms(start_, last_));
    for (const auto& [name, value] : phases_) std::fprintf(f, "%s_ms %.3f\n", name, value);
    std::fclose(f);
  }
  BareTiming(const BareTiming&) = delete;
  BareTiming& operator=(const BareTiming&) = delete;

  // Ends the phase begun where the previous one ended; marks after the first
  // frame's "first_present" are not kept.
  void phase_ends(const char* name) {
    if (path_.empty() || done_) return;
    const Clock::time_point now = Clock::now();
    phases_.emplace_back(name, ms(last_, now));
    last_ = now;
    done_ = std::string(name) == "first_present";
  }

 private:
  using Clock = std::chrono::steady_clock;
  static double ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
  }
  Clock::time_point start_, last_;
  std::string path_;
  std::vector<std::pair<const char*, double>> phases_;
  bool done_ = false;
};
