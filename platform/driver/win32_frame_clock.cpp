// The frame clock (frame_clock.h) in the Windows build. When the program
// starts under it, the executable's imports of the system's clocks (the tick
// counts, the performance counter) and of SetTimer and KillTimer are
// redirected here: the clocks answer the frame clock's time, and the timers
// are kept here and served after each present that makes them due, a
// window's timer as a posted WM_TIMER, a timer with a procedure by calling it.
#include <algorithm>
#include <vector>

#include "driver.h"
#include "frame_clock.h"
#include "import_patch.h"

namespace vlmr {
namespace {

struct Timer {
  HWND window;
  UINT_PTR id;
  UINT elapse;
  TIMERPROC proc;
  uint64_t due;
};

std::vector<Timer> g_timers;
UINT_PTR g_next_id = 0x7000;  // ids of timers without a window

DWORD WINAPI frame_tick_count() { return static_cast<DWORD>(drive::frame_clock_ms()); }
ULONGLONG WINAPI frame_tick_count64() { return drive::frame_clock_ms(); }

BOOL WINAPI frame_performance_counter(LARGE_INTEGER* count) {
  if (count == nullptr) return FALSE;
  count->QuadPart = static_cast<LONGLONG>(drive::frame_clock_ticks());
  return TRUE;
}

BOOL WINAPI frame_performance_frequency(LARGE_INTEGER* frequency) {
  if (frequency == nullptr) return FALSE;
  frequency->QuadPart = 10'000'000;
  return TRUE;
}

UINT_PTR WINAPI frame_set_timer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  if (window != nullptr && !IsWindow(window)) return 0;
  if (window == nullptr) id = g_next_id++;
  elapse = std::max<UINT>(elapse, USER_TIMER_MINIMUM);
  const uint64_t due = drive::frame_clock_ms() + elapse;
  for (Timer& t : g_timers) {
    if (t.window == window && t.id == id) {
      t = Timer{window, id, elapse, proc, due};
      return window != nullptr ? 1 : id;
    }
  }
  g_timers.push_back(Timer{window, id, elapse, proc, due});
  return window != nullptr ? (id != 0 ? id : 1) : id;
}

BOOL WINAPI frame_kill_timer(HWND window, UINT_PTR id) {
  auto it = std::find_if(g_timers.begin(), g_timers.end(),
                         [&](const Timer& t) { return t.window == window && t.id == id; });
  if (it == g_timers.end()) return FALSE;
  g_timers.erase(it);
  return TRUE;
}

// Installs itself when the program starts, beside the SwapBuffers redirect
// that moves the clock on.
struct Install {
  Install() {
    if (!drive::frame_clock_on()) return;
    redirect_system_import("kernel32.dll", "GetTickCount", &frame_tick_count);
    redirect_system_import("kernel32.dll", "GetTickCount64", &frame_tick_count64);
    redirect_system_import("kernel32.dll", "QueryPerformanceCounter", &frame_performance_counter);
    redirect_system_import("kernel32.dll", "QueryPerformanceFrequency",
                           &frame_performance_frequency);
    redirect_system_import("user32.dll", "SetTimer", &frame_set_timer);
    redirect_system_import("user32.dll", "KillTimer", &frame_kill_timer);
  }
};

const Install g_install;

}  // namespace

namespace drive {

void serve_due_timers() {
  const uint64_t now = frame_clock_ms();
  // A procedure may set or kill timers: serve from a copy, by identity.
  const std::vector<Timer> timers = g_timers;
  for (const Timer& due : timers) {
    if (due.due > now) continue;
    auto it = std::find_if(g_timers.begin(), g_timers.end(), [&](const Timer& t) {
      return t.window == due.window && t.id == due.id;
    });
    if (it == g_timers.end()) continue;
    it->due = now + it->elapse;
    if (due.window != nullptr && !IsWindow(due.window)) {
      g_timers.erase(it);  // its window is gone, and the timer with it
      continue;
    }
    if (due.proc != nullptr) {
      due.proc(due.window, WM_TIMER, due.id, static_cast<DWORD>(now));
    } else {
      PostMessageA(due.window, WM_TIMER, due.id, 0);
    }
  }
}

}  // namespace drive
}  // namespace vlmr
