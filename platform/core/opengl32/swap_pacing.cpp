#include "swap_pacing.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace vlmr {

int swap_interval(int backend_default) {
  static const int setting = [] {
    const char* text = std::getenv("VELMORA_SWAP_INTERVAL");
    if (text == nullptr || *text == '\0') return -1;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*end != '\0' || value < 0 || value > 100) {
      std::fprintf(stderr,
                   "VELMORA_SWAP_INTERVAL=%s is not a number of display refreshes from 0 to "
                   "100; the default pacing holds\n",
                   text);
      return -1;
    }
    return static_cast<int>(value);
  }();
  return setting < 0 ? backend_default : setting;
}

void SwapClock::wait(double refresh_hz, int interval) {
  if (interval <= 0 || !(refresh_hz > 0)) return;
  const auto period = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(interval / refresh_hz));
  const Clock::time_point now = Clock::now();
  if (count_ < 0 || period != period_) {
    // The first present (or the first at a new pace) goes out at once.
    base_ = now;
    period_ = period;
    count_ = 0;
    return;
  }
  const Clock::time_point due = base_ + (count_ + 1) * period_;
  if (now > due + period_) {
    base_ = now;
    count_ = 0;
    return;
  }
  ++count_;
  std::this_thread::sleep_until(due);
}

void pace_headless_swap() {
  static SwapClock clock;
  clock.wait(60.0, swap_interval(0));
}

}  // namespace vlmr
