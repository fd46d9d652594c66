// Presenting frames at the display's pace. A program counts its motion in
// frames, so it expects SwapBuffers to wait for the display as a Windows
// driver does by default; where the native layer cannot wait, a deadline
// clock does.
#pragma once

#include <chrono>
#include <cstdint>

namespace vlmr {

// VELMORA_SWAP_INTERVAL: how many display refreshes each presented frame
// lasts, 0 for no pacing at all. Unset, the backend's own default holds; a
// value that is not a whole number from 0 to 100 is reported once on stderr
// and the default holds. Read once per process.
int swap_interval(int backend_default);

// Real time for pacing, whatever time the program is shown. The Windows
// build's frame clock answers the executable's QueryPerformanceCounter import,
// which the C++ runtime's steady_clock reads too (it is linked into the
// executable): this clock asks the system's counter itself there, and is
// steady_clock elsewhere.
struct PacingClock {
  using duration = std::chrono::nanoseconds;
  using rep = duration::rep;
  using period = duration::period;
  using time_point = std::chrono::time_point<PacingClock>;
  static constexpr bool is_steady = true;
  static time_point now();
};

// Waits until the next present is due: presents come every `interval`
// refreshes of a display of `refresh_hz`. The deadlines are counted from one
// starting point, so rounding never adds up to drift; a frame that comes more
// than a whole period late (the program stalled) starts a new count instead
// of letting the following frames rush to catch up.
class SwapClock {
 public:
  void wait(double refresh_hz, int interval);

 private:
  using Clock = PacingClock;
  Clock::time_point base_{};
  Clock::duration period_{};
  int64_t count_ = -1;  // presents since base_; -1 before the first
};

// The headless backend's pacing: none unless VELMORA_SWAP_INTERVAL asks for
// it, then at 60 Hz, so tests run as fast as they can by default.
void pace_headless_swap();

}  // namespace vlmr
