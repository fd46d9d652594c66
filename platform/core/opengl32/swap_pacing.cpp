/*
 * Paces buffer swaps to a display refresh rate. PacingClock::now gives nanosecond time: on Windows
 * it reads the performance counter, with steady_clock as the fallback. swap_interval chooses the
 * interval from the environment or the backend's default. SwapClock::wait sleeps each present
 * until its slot on a grid of base_ plus count_ periods. The grid restarts on the first call, on a
 * change of pace, or when a present falls more than a period behind.
 */
#include "swap_pacing.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#ifdef _WIN32
#include "vlmr_platform.h"
#endif

namespace vlmr {

#ifdef _WIN32
PacingClock::time_point PacingClock::now() {
  using CounterFn = BOOL(WINAPI*)(LARGE_INTEGER*);
  // From kernel32 itself, not through the executable's import.
  static const CounterFn counter = reinterpret_cast<CounterFn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "QueryPerformanceCounter")));
  static const LONGLONG frequency = [] {
    LARGE_INTEGER f{};
    using FrequencyFn = BOOL(WINAPI*)(LARGE_INTEGER*);
    const auto get = reinterpret_cast<FrequencyFn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "QueryPerformanceFrequency")));
    return get != nullptr && get(&f) && f.QuadPart > 0 ? f.QuadPart : 0;
  }();
  LARGE_INTEGER c{};
  if (counter == nullptr || frequency == 0 || !counter(&c)) {
    return time_point(std::chrono::duration_cast<duration>(
        std::chrono::steady_clock::now().time_since_epoch()));
  }
  // Whole seconds and the rest apart, so the product never overflows.
  const LONGLONG seconds = c.QuadPart / frequency, rest = c.QuadPart % frequency;
  // Example: frequency 10,000,000 and count 25,000,003 give 2 s plus 5,000,003 * 1e9 / 1e7 =
  // 500,000,300 ns.
  return time_point(duration(seconds * 1'000'000'000LL + rest * 1'000'000'000LL / frequency));
}

namespace {
// Sleep itself: the runtime's sleeps may time themselves by the tick count,
// which the frame clock answers too.
void sleep_until(PacingClock::time_point due) {
  for (auto now = PacingClock::now(); now < due; now = PacingClock::now()) {
    // Rounding up makes a fraction of a millisecond still sleep instead of spinning on Sleep(0);
    // the loop repeats until the clock reaches due.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - now);
    Sleep(static_cast<DWORD>(left.count()));
  }
}
}  // namespace
#else
PacingClock::time_point PacingClock::now() {
  return time_point(std::chrono::duration_cast<duration>(
      std::chrono::steady_clock::now().time_since_epoch()));
}

namespace {
void sleep_until(PacingClock::time_point due) { std::this_thread::sleep_until(due); }
}  // namespace
#endif

int swap_interval(int backend_default) {
  // Read once per process; -1 means unset or rejected, so the backend default applies.
  static const int setting = [] {
    const char* text = std::getenv("VELMORA_SWAP_INTERVAL");
    if (text == nullptr || *text == '\0') return -1;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // The *end check rejects trailing text such as "2x".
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
  // The !(> 0) form also rejects NaN.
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
  // Example: at 60 Hz and interval 1 the period is about 16.67 ms; after three paced presents, due
  // is base_ plus four periods.
  const Clock::time_point due = base_ + (count_ + 1) * period_;
  // More than a period late, the grid restarts at now instead of letting presents hurry to catch
  // up.
  if (now > due + period_) {
    base_ = now;
    count_ = 0;
    return;
  }
  ++count_;
  sleep_until(due);
}

void pace_headless_swap() {
  static SwapClock clock;
  // With the variable unset, the interval is 0 and headless swaps never wait.
  clock.wait(60.0, swap_interval(0));
}

}  // namespace vlmr
