// The frame-rate title on a live timer: the rate is worked out from
// ADDINTERVALFPS, so when a program changes the interval after the timer has
// started, the timer must follow it or the shown rate is off by the ratio of
// the two periods.
#include "Velmora.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

using namespace Velmora;

namespace {

TEST(FrameRateTimer, FollowsAnIntervalChangedAfterItStarted) {
  setenv("VELMORA_PLATFORM", "headless", 0);
  OGLWINDOWSETTING(ARROW, "", GENERIC, "");
  CREATEOGLWINDOW("Prova", 800, 600, 32, false);
  ASSERT_TRUE(ACTIVE);

  using clock = std::chrono::steady_clock;
  constexpr auto FRAME = std::chrono::milliseconds(4);  // about 250 frames per second
  VIEWFPS = true;
  ADDINTERVALFPS = 2000;  // the timer starts with this period...
  SETGLMSG();
  ADDINTERVALFPS = 100;   // ...and the program then asks for a tenth of a second

  // Pump frames at a known pace until two rates have been shown: the first
  // tick after the change, and a full interval after it.
  int ticks = 0;
  std::string last;
  FPSCOUNTSTR.clear();  // every tick writes it anew
  int32_t frames_in_tick = 0;
  auto tick_start = clock::now();
  const auto deadline = tick_start + std::chrono::milliseconds(1500);
  double measured = 0;
  while (ticks < 2 && clock::now() < deadline) {
    std::this_thread::sleep_for(FRAME);
    SETGLMSG();
    ++frames_in_tick;
    if (!FPSCOUNTSTR.empty()) {
      last = FPSCOUNTSTR;
      FPSCOUNTSTR.clear();
      const double seconds = std::chrono::duration<double>(clock::now() - tick_start).count();
      measured = frames_in_tick / seconds;
      frames_in_tick = 0;
      tick_start = clock::now();
      ++ticks;
    }
  }
  // With the old period still running no tick comes within 1.5 s at all.
  ASSERT_EQ(ticks, 2) << "the timer did not follow the new interval";
  const double shown = std::stod(last);
  // Sleeps only ever run long, so the true rate is at most 250; the shown rate
  // must agree with what was measured over the same tick (a wrong period
  // would be off by a factor of 20).
  EXPECT_GT(shown, measured / 2) << "measured " << measured;
  EXPECT_LT(shown, measured * 2) << "measured " << measured;
  char title[64];
  GetWindowTextA(HWINDOW, title, sizeof title);
  EXPECT_EQ(std::string(title), "Prova - FPS [" + last + "]");

  VIEWFPS = false;
  SETGLMSG();
  DELETEOGLWINDOW();
}

}  // namespace
