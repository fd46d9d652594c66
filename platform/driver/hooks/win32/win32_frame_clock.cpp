// The frame clock (frame_clock.h) in the Windows build. When the program
// starts under it, the executable's imports of the system's clocks (the tick
// counts, the performance counter) and of SetTimer and KillTimer are
// redirected here: the clocks answer the frame clock's time, and the timers
// are kept here and served after each present that makes them due, a
// window's timer as a posted WM_TIMER, a timer with a procedure by calling it.
// Its GetMessageA import is redirected too (by the recorder instead, while it
// records, which calls serve_timers_before_wait itself): a program that waits
// there for nothing but a timer gets it at once, the clock moved on to it.
#include "win32_frame_clock.h"

#include <algorithm>
#include <vector>

#include "driver.h"
#include "frame_clock.h"
#include "import_patch.h"
#include "record.h"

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

using PeekMessageFn = BOOL(WINAPI*)(MSG*, HWND, UINT, UINT, UINT);
using GetMessageFn = BOOL(WINAPI*)(MSG*, HWND, UINT, UINT);
PeekMessageFn g_real_peek = nullptr;  // never the recorder's
GetMessageFn g_real_get = nullptr;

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

// Whether GetMessageA(window, lo, hi) would take the WM_TIMER of t: one of
// this thread's windows (or its own queue's) that the filter takes.
bool taken_by_wait(const Timer& t, HWND window, UINT lo, UINT hi) {
  if ((lo != 0 || hi != 0) && (WM_TIMER < lo || WM_TIMER > hi)) return false;
  if (t.window == nullptr) return window == nullptr || window == reinterpret_cast<HWND>(-1);
  if (GetWindowThreadProcessId(t.window, nullptr) != GetCurrentThreadId()) return false;
  return window == nullptr || window == t.window || IsChild(window, t.window);
}

BOOL WINAPI frame_get_message(MSG* msg, HWND window, UINT lo, UINT hi) {
  drive::serve_timers_before_wait(window, lo, hi);
  return g_real_get(msg, window, lo, hi);
}

template <typename Fn>
Fn system_function(const char* dll, const char* name) {
  HMODULE module = LoadLibraryA(dll);
  return module != nullptr
             ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)))
             : nullptr;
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
    g_real_peek = system_function<PeekMessageFn>("user32.dll", "PeekMessageA");
    g_real_get = system_function<GetMessageFn>("user32.dll", "GetMessageA");
    if (!drive::recording())
      redirect_system_import("user32.dll", "GetMessageA", &frame_get_message);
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

void serve_timers_before_wait(HWND window, UINT lo, UINT hi) {
  if (!frame_clock_on() || g_real_peek == nullptr) return;
  MSG waiting{};
  while (!g_real_peek(&waiting, window, lo, hi, PM_NOREMOVE)) {
    // A window's timers go with it: the clock never moves on to one of them.
    g_timers.erase(
        std::remove_if(g_timers.begin(), g_timers.end(),
                       [](const Timer& t) { return t.window != nullptr && !IsWindow(t.window); }),
        g_timers.end());
    uint64_t next = UINT64_MAX;
    for (const Timer& t : g_timers) {
      if (taken_by_wait(t, window, lo, hi)) next = std::min(next, t.due);
    }
    if (next == UINT64_MAX) return;  // the real wait: input, or a message from elsewhere
    // Each turn moves the clock on at least the shortest period, and a window's
    // timer leaves a message the call takes; a procedure's may leave none, and
    // the wait goes on to the next timer.
    frame_clock_skip_to(next);
    serve_due_timers();
  }
}

}  // namespace drive
}  // namespace vlmr
