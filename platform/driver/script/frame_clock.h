// The frame clock: under a driving script (or VELMORA_CLOCK=frames) the time
// the program sees is counted in presented frames, not read from the machine,
// so a replay draws the same frames however loaded or fast the machine is.
//
// VELMORA_CLOCK=frames|real: frames is the default under VELMORA_SCRIPT and
// VELMORA_RECORD (a recording is played on the clock its replay will have),
// real otherwise. VELMORA_FRAME_RATE=n (1 to 1000, default 60): the frames per
// second the frame clock counts. The clock starts at 0 and stands still
// between presents; each present moves it on one frame period, counted from
// the start so that rounding never adds up (at 60 Hz: 16 or 17 ms a frame,
// 1000 ms every 60 frames). A bad setting ends the program with exit code 2
// and a message naming it, when the clock is first read.
#pragma once

#include <cstdint>

namespace vlmr::drive {

// Whether the program's clock is the frame clock (the settings are read once).
bool frame_clock_on();
// The frame rate the clock counts.
int frame_clock_rate();

// The frame clock's time, in milliseconds and in units of 100 ns (the
// performance counter's, whose frequency is then 10 MHz).
uint64_t frame_clock_ms();
uint64_t frame_clock_ticks();

// One more frame was presented: the clock moves on one period.
void frame_clock_presented();

// The program waits for nothing but a timer due at `ms`: the clock moves on
// to it at once, as the machine's clock would have while it waited.
void frame_clock_skip_to(uint64_t ms);

}  // namespace vlmr::drive
