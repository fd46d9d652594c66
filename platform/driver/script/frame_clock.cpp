// The frame clock (see frame_clock.h).
#include "frame_clock.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "driver.h"

namespace vlmr::drive {
namespace {

// Ten million ticks a second give the 10 MHz performance-counter unit, so a millisecond is 10,000
// ticks.
constexpr uint64_t kTicksPerSecond = 10'000'000;  // 100 ns units

struct FrameClock {
  bool on = false;
  int rate = 60;
  uint64_t presents = 0;  // frames presented so far
  // Added by frame_clock_skip_to on top of the presents' time, so skipping never changes how later
  // presents are counted.
  uint64_t skipped = 0;   // ticks the clock was moved on while the program waited
};

FrameClock read_clock_settings() {
  FrameClock c;
  const char* script = std::getenv("VELMORA_SCRIPT");
  const char* record = std::getenv("VELMORA_RECORD");
  // A script or recording turns the clock on; a VELMORA_CLOCK value, read after, overrides either
  // way.
  c.on = (script != nullptr && *script != '\0') || (record != nullptr && *record != '\0');
  if (const char* s = std::getenv("VELMORA_CLOCK"); s && *s) {
    if (std::strcmp(s, "frames") == 0)
      c.on = true;
    else if (std::strcmp(s, "real") == 0)
      c.on = false;
    else
      fail_setting(std::string("VELMORA_CLOCK: '") + s + "' is neither 'frames' nor 'real'");
  }
  if (const char* s = std::getenv("VELMORA_FRAME_RATE"); s && *s) {
    const char* end = s + std::strlen(s);
    auto [p, ec] = std::from_chars(s, end, c.rate);
    // Trailing text or a rate outside 1 to 1000 ends the program, e.g. "60fps" or "0".
    if (ec != std::errc() || p != end || c.rate < 1 || c.rate > 1000) {
      fail_setting(std::string("VELMORA_FRAME_RATE: '") + s + "' is not a frame rate (1 to 1000)");
    }
  }
  return c;
}

FrameClock& clock() {
  // Built on first call, so a bad setting fails when the clock is first read.
  static FrameClock c = read_clock_settings();
  return c;
}

}  // namespace

bool frame_clock_on() { return clock().on; }
int frame_clock_rate() { return clock().rate; }

uint64_t frame_clock_ticks() {
  const FrameClock& c = clock();
  // Multiplying before dividing keeps rounding from adding up: at 60 Hz, 61 presents give
  // 610,000,000 / 60 = 10,166,666 ticks, 1016 ms.
  return c.skipped + c.presents * kTicksPerSecond / static_cast<uint64_t>(c.rate);
}

uint64_t frame_clock_ms() { return frame_clock_ticks() / (kTicksPerSecond / 1000); }

void frame_clock_presented() { ++clock().presents; }

void frame_clock_skip_to(uint64_t ms) {
  const uint64_t now = frame_clock_ms();
  // Adds whole milliseconds from the rounded-down current ms, so frame_clock_ms then reads exactly
  // `ms`; an earlier time adds nothing.
  if (ms > now) clock().skipped += (ms - now) * (kTicksPerSecond / 1000);
}

}  // namespace vlmr::drive
