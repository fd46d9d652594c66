// The frame clock: under a driving script the program's clock (the tick count,
// message times, timers and so the frame-rate title) counts presented frames,
// so two replays draw the same frames; VELMORA_CLOCK and VELMORA_FRAME_RATE
// choose it and its rate.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Velmora.h"
#include "driven_run.h"
#include "gl_window.h"

using namespace Velmora;

namespace {

// A program on the library's window with the frame-rate title switched on:
// each frame is cleared to a colour taken from the tick count, and the log
// gets one line per frame: its number, the tick count after its present, and
// the window title. Ends after `frames` frames (exit 0).
[[noreturn]] void run_library_program(const std::string& log, int frames) {
  vlmr_test::use_headless_platform();
  OGLWINDOWSETTING(ARROW, "", GENERIC, "");
  CREATEOGLWINDOW("Prova", 320, 240, 32, false);
  if (!ACTIVE) std::exit(4);
  VIEWFPS = true;
  ADDINTERVALFPS = 1000;  // a rate shown every second
  std::ostringstream out;
  for (int n = 1; n <= frames; ++n) {
    SETGLMSG();
    const DWORD t = GetTickCount();
    glClearColor(static_cast<float>(t % 256) / 255.0f, static_cast<float>((t / 256) % 256) / 255.0f,
                 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    SwapBuffers(DCWINDOW);
    char title[80] = {};
    GetWindowTextA(HWINDOW, title, sizeof title);
    out << n << ' ' << GetTickCount() << ' ' << title << '\n';
  }
  std::ofstream(log) << out.str();
  std::exit(0);
}

class FrameClock : public vlmr_test::DrivenRun {
 protected:
  FrameClock() : DrivenRun("VLMR_FRAME_CLOCK_DIR", "vlmr_frame_clock_") {}
  void TearDown() override {
    unsetenv("VELMORA_CLOCK");
    unsetenv("VELMORA_FRAME_RATE");
    DrivenRun::TearDown();
  }
  std::string read(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Field `field` (0: frame, 1: ticks, 2: title) of the log's line for frame n.
  static std::string field(const std::string& log, int n, int field) {
    std::istringstream in(log);
    std::string line;
    for (int i = 1; i <= n; ++i) std::getline(in, line);
    std::istringstream words(line);
    std::string frame, ticks, title;
    words >> frame >> ticks;
    std::getline(words >> std::ws, title);
    return field == 0 ? frame : field == 1 ? ticks : title;
  }
};

TEST_F(FrameClock, ReplaysGiveTheSameFramesAndTitles) {
  for (const char* run : {"a", "b"}) {
    setenv("VELMORA_SCRIPT",
           write(std::string("run_") + run + ".txt",
                 "30 screenshot " + file(std::string("shot_") + run + ".png") +
                     "\n150 screenshot " + file(std::string("late_") + run + ".png") + "\n")
               .c_str(),
           1);
    EXPECT_EXIT(run_library_program(file(std::string("log_") + run + ".txt"), 200),
                ::testing::ExitedWithCode(0), "late_");
  }
  const std::string log = read("log_a.txt");
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log, read("log_b.txt"));
  for (const char* shot : {"shot", "late"}) {
    const std::string a = read(std::string(shot) + "_a.png");
    EXPECT_FALSE(a.empty()) << shot;
    EXPECT_TRUE(a == read(std::string(shot) + "_b.png"))
        << shot << ": the replays' pictures differ";
  }
  // One frame period per present at 60 Hz, counted from 0 without drift.
  for (int n : {1, 2, 3, 59, 60, 61, 200}) {
    EXPECT_EQ(field(log, n, 1), std::to_string(n * 1000 / 60)) << "frame " << n;
  }
  // A second's timer ticks once per 60 frames: the rate shown after the
  // first full second is 60.
  EXPECT_EQ(field(log, 200, 2), "Prova - FPS [60]");
}

TEST_F(FrameClock, SettingsChooseTheClockAndItsRate) {
  const struct {
    const char* script;          // null: no script
    const char* clock;           // VELMORA_CLOCK, null for unset
    const char* rate;            // VELMORA_FRAME_RATE, null for unset
    const char* ticks_after_90;  // null: the machine's clock
  } cases[] = {
      {"", nullptr, nullptr, "1500"}, {"", nullptr, "30", "3000"},
      {"", nullptr, "1000", "90"},    {nullptr, "frames", "25", "3600"},
      {"", "real", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.script ? "script" : "no script") + " clock " +
                 (c.clock ? c.clock : "-") + " rate " + (c.rate ? c.rate : "-"));
    if (c.script) setenv("VELMORA_SCRIPT", write("empty.txt", "# nothing\n").c_str(), 1);
    if (c.clock) setenv("VELMORA_CLOCK", c.clock, 1);
    if (c.rate) setenv("VELMORA_FRAME_RATE", c.rate, 1);
    EXPECT_EXIT(run_library_program(file("log.txt"), 90), ::testing::ExitedWithCode(0), "");
    const std::string ticks = field(read("log.txt"), 90, 1);
    if (c.ticks_after_90) {
      EXPECT_EQ(ticks, c.ticks_after_90);
    } else {
      // The machine's clock: milliseconds since it started, not a frame count.
      EXPECT_NE(ticks, "1500");
      EXPECT_FALSE(ticks.empty());
    }
    for (const char* v : {"VELMORA_SCRIPT", "VELMORA_CLOCK", "VELMORA_FRAME_RATE"}) unsetenv(v);
  }
}

TEST_F(FrameClock, BadSettingsStopTheProgram) {
  const struct {
    const char* variable;
    const char* value;
    const char* message;
  } cases[] = {
      {"VELMORA_CLOCK", "fast", "VELMORA_CLOCK: 'fast' is neither 'frames' nor 'real'"},
      {"VELMORA_FRAME_RATE", "0", "VELMORA_FRAME_RATE: '0' is not a frame rate \\(1 to 1000\\)"},
      {"VELMORA_FRAME_RATE", "1001", "VELMORA_FRAME_RATE: '1001' is not a frame rate"},
      {"VELMORA_FRAME_RATE", "60hz", "VELMORA_FRAME_RATE: '60hz' is not a frame rate"},
  };
  for (const auto& c : cases) {
    setenv("VELMORA_CLOCK", "frames", 1);
    setenv(c.variable, c.value, 1);
    EXPECT_EXIT(run_library_program(file("log.txt"), 5), ::testing::ExitedWithCode(2), c.message);
    unsetenv("VELMORA_CLOCK");
    unsetenv("VELMORA_FRAME_RATE");
  }
}

// A program that waits in GetMessage for a timer while nothing is presented
// gets it at once: the frame clock stands still between presents, so it
// moves on to the timer instead of waiting forever. With `filtered`, the wait
// takes only the window's messages while another window's timer is due
// sooner: the clock moves on to the window's own timer, not to that one.
[[noreturn]] void wait_for_timer(bool filtered) {
  vlmr_test::GlWindow window(DefWindowProcA, 200, 150, "VlmrFrameClockWait");
  vlmr_test::GlWindow other(DefWindowProcA, 100, 100, "VlmrFrameClockOther");
  if (!window.ok() || !other.ok()) std::exit(4);
  SetTimer(window.hwnd, 7, 2000, nullptr);
  if (filtered) SetTimer(other.hwnd, 8, 500, nullptr);
  const auto start = std::chrono::steady_clock::now();
  MSG m{};
  while (GetMessageA(&m, filtered ? window.hwnd : nullptr, 0, 0) && m.message != WM_TIMER) {
    DispatchMessageA(&m);
  }
  const double waited =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::fprintf(stderr, "timer %u at %lu after %s\n", static_cast<unsigned>(m.wParam),
               static_cast<unsigned long>(m.time), waited < 1.0 ? "no wait" : "a real wait");
  std::exit(0);
}

TEST_F(FrameClock, AWaitForATimerMovesTheClockOnToIt) {
  setenv("VELMORA_CLOCK", "frames", 1);
  for (const bool filtered : {false, true}) {
    SCOPED_TRACE(filtered ? "wait filtered to the window" : "any window");
    EXPECT_EXIT(wait_for_timer(filtered), ::testing::ExitedWithCode(0),
                "timer 7 at 2000 after no wait");
  }
}

}  // namespace
