// A program that waits in GetMessageA for nothing but a timer, under the
// frame clock (VELMORA_CLOCK=frames, and while recording), gets it at once:
// the clock stands still while nothing is presented, so the driver moves it
// on to the timer instead of the program waiting for ever. The driver reads
// its settings once per process, so each case is a death-test child that sets
// its timers, waits in GetMessageA (through the executable's import, which the
// driver redirects) and writes what ended the wait, at what tick count and
// after how long a real wait.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>

#include "test_env.h"

namespace {

namespace fs = std::filesystem;

constexpr UINT kElapse = 2000;      // the timer the wait ends with, in ms of the program's clock
constexpr DWORD kGiveUpMs = 10000;  // a wait that is not ended by then never will be

LRESULT CALLBACK plain_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

HWND hidden_window() {
  vlmr_test::register_test_class("VlmrTimerWait", plain_proc);
  return CreateWindowExA(0, "VlmrTimerWait", "timer", WS_OVERLAPPEDWINDOW, 10, 10, 200, 150,
                         nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

// The machine's time in ms: the file-time clock, which the frame clock leaves
// alone (it takes the tick counts and the performance counter).
uint64_t machine_ms() {
  FILETIME t{};
  GetSystemTimeAsFileTime(&t);
  return ((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10'000;
}

DWORD g_procedure_tick = 0;  // the tick count a timer's procedure was called at

void CALLBACK note_call(HWND, UINT, UINT_PTR, DWORD) {
  g_procedure_tick = GetTickCount();
  PostQuitMessage(0);
}

// What a case sets up: the window the wait is filtered to (null: none), and
// the window and id of the WM_TIMER that is to end it (or a procedure).
struct Scene {
  HWND wait_on = nullptr;
  HWND window = nullptr;
  UINT_PTR id = 0;
};

Scene window_timer() {
  HWND w = hidden_window();
  return Scene{nullptr, w, SetTimer(w, 7, kElapse, nullptr)};
}

Scene thread_timer() { return Scene{nullptr, nullptr, SetTimer(nullptr, 0, kElapse, nullptr)}; }

Scene window_procedure() {
  SetTimer(hidden_window(), 7, kElapse, note_call);
  return Scene{};
}

Scene thread_procedure() {
  SetTimer(nullptr, 0, kElapse, note_call);
  return Scene{};
}

// A sooner timer whose window is destroyed goes with it.
Scene gone_window() {
  HWND gone = hidden_window();
  SetTimer(gone, 5, kElapse / 2, nullptr);
  DestroyWindow(gone);
  return window_timer();
}

// A wait filtered to one window ends with that window's timer, not with the
// sooner timer of another window.
Scene filtered_wait() {
  HWND other = hidden_window();
  SetTimer(other, 5, kElapse / 2, nullptr);
  Scene s = window_timer();
  s.wait_on = s.window;
  return s;
}

[[noreturn]] void wait_for_timer(Scene (*setup)()) {
  CreateThread(
      nullptr, 0,
      [](void*) -> DWORD {
        Sleep(kGiveUpMs);
        std::fprintf(stderr, "no timer ended the wait in %lu ms\n", kGiveUpMs);
        std::fflush(stderr);
        ExitProcess(3);
      },
      nullptr, 0, nullptr);
  const Scene scene = setup();
  const uint64_t start = machine_ms();
  MSG m{};
  while (GetMessageA(&m, scene.wait_on, 0, 0) > 0 && m.message != WM_TIMER) DispatchMessageA(&m);
  const DWORD tick = GetTickCount();
  const char* wait = machine_ms() - start < kElapse / 2 ? "no wait" : "a real wait";
  if (g_procedure_tick != 0) {
    std::fprintf(stderr, "procedure called at %lu after %s\n", g_procedure_tick, wait);
  } else if (m.message == WM_TIMER && m.hwnd == scene.window && m.wParam == scene.id) {
    std::fprintf(stderr, "its WM_TIMER at %lu after %s\n", tick, wait);
  } else {
    std::fprintf(stderr, "message %#x to %p (id %llu) at %lu\n", m.message,
                 static_cast<void*>(m.hwnd), static_cast<unsigned long long>(m.wParam), tick);
  }
  std::exit(0);
}

struct WaitCase {
  const char* name;
  Scene (*setup)();
  const char* ends;  // what ends the wait: "its WM_TIMER" or "procedure called"
  bool recording;    // under VELMORA_RECORD, whose GetMessageA redirect reports input
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

class TimerWait : public ::testing::TestWithParam<WaitCase> {};

TEST_P(TimerWait, EndsAtOnceAtTheTimersTime) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const WaitCase& c = GetParam();
  const std::string record = (fs::temp_directory_path() / "vlmr_timer_wait.script").string();
  vlmr_test::set_env("VELMORA_CLOCK", c.recording ? "" : "frames");
  vlmr_test::set_env("VELMORA_RECORD", c.recording ? record.c_str() : "");
  const std::string expected =
      std::string(c.ends) + " at " + std::to_string(kElapse) + " after no wait";
  EXPECT_EXIT(wait_for_timer(c.setup), ::testing::ExitedWithCode(0), expected);
  vlmr_test::set_env("VELMORA_CLOCK", "");
  vlmr_test::set_env("VELMORA_RECORD", "");
  std::error_code ignored;
  fs::remove(record, ignored);
}

constexpr const char* kMessage = "its WM_TIMER";
constexpr const char* kProcedure = "procedure called";

INSTANTIATE_TEST_SUITE_P(
    Timers, TimerWait,
    ::testing::Values(WaitCase{"window_timer", window_timer, kMessage, false},
                      WaitCase{"thread_timer", thread_timer, kMessage, false},
                      WaitCase{"window_procedure", window_procedure, kProcedure, false},
                      WaitCase{"thread_procedure", thread_procedure, kProcedure, false},
                      WaitCase{"gone_window", gone_window, kMessage, false},
                      WaitCase{"filtered_wait", filtered_wait, kMessage, false},
                      WaitCase{"recording", window_timer, kMessage, true},
                      WaitCase{"recording_procedure", thread_procedure, kProcedure, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
