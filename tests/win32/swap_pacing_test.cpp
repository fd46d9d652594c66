// Frame pacing in the Windows build: the driver paces SwapBuffers to the
// display (the driver's WGL_EXT_swap_control where it holds presents back,
// else its own deadline clock), VELMORA_SWAP_INTERVAL=n makes each frame last
// n refreshes and 0 turns the waiting off. The driver reads the setting once
// per process, so each run is a death-test child that presents frames and
// writes the median time between its presents to a file.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "test_env.h"

namespace {

namespace fs = std::filesystem;

LRESULT CALLBACK plain_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

// The refresh rate the driver paces to.
double refresh_hz(HDC dc) {
  const int hz = GetDeviceCaps(dc, VREFRESH);
  return hz >= 20 && hz <= 500 ? hz : 60.0;
}

// Opens a GL window, presents 40 frames (clear only), writes "median_ms
// period_ms" for the last 30 to `out` and exits 0.
[[noreturn]] void present_frames(const std::string& out) {
  WNDCLASSA wc{};
  wc.style = CS_OWNDC;
  wc.lpfnWndProc = plain_proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "VlmrPacingTest";
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, wc.lpszClassName, "pacing", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10,
                                10, 200, 150, nullptr, nullptr, wc.hInstance, nullptr);
  if (window == nullptr) std::exit(4);
  HDC dc = GetDC(window);
  PIXELFORMATDESCRIPTOR pfd{};
  pfd.nSize = sizeof pfd;
  pfd.nVersion = 1;
  pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  pfd.iPixelType = PFD_TYPE_RGBA;
  pfd.cColorBits = 24;
  pfd.cDepthBits = 24;
  if (!SetPixelFormat(dc, ChoosePixelFormat(dc, &pfd), &pfd)) std::exit(5);
  HGLRC context = wglCreateContext(dc);
  if (context == nullptr || !wglMakeCurrent(dc, context)) std::exit(6);
  using Clock = std::chrono::steady_clock;
  std::vector<double> gaps;
  Clock::time_point last{};
  for (int frame = 1; frame <= 40; ++frame) {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    glClear(GL_COLOR_BUFFER_BIT);
    SwapBuffers(dc);
    const Clock::time_point now = Clock::now();
    if (frame > 10) gaps.push_back(std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
  }
  std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
  std::ofstream(out) << gaps[gaps.size() / 2] << ' ' << 1000.0 / refresh_hz(dc) << '\n';
  std::exit(0);
}

struct PacingCase {
  const char* interval;  // VELMORA_SWAP_INTERVAL, "" for the default
  double least, most;    // bounds of the median, in refresh periods
};

void PrintTo(const PacingCase& c, std::ostream* os) {
  *os << "VELMORA_SWAP_INTERVAL=" << c.interval;
}

// One run per test: a death-test child runs its test's body up to its run.
class SwapPacing : public ::testing::TestWithParam<PacingCase> {};

TEST_P(SwapPacing, FramesLastTheSwapIntervalsRefreshes) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const PacingCase& c = GetParam();
  const std::string out = (fs::temp_directory_path() / "vlmr_pacing_median.txt").string();
  vlmr_test::set_env("VELMORA_SWAP_INTERVAL", c.interval);
  std::error_code ignored;
  fs::remove(out, ignored);
  EXPECT_EXIT(present_frames(out), ::testing::ExitedWithCode(0), "");
  vlmr_test::set_env("VELMORA_SWAP_INTERVAL", "");
  double median = 0, period = 0;
  std::ifstream(out) >> median >> period;
  fs::remove(out, ignored);
  ASSERT_GT(period, 0) << "the child wrote no figures";
  EXPECT_GE(median, c.least * period) << "median " << median << " ms, period " << period;
  EXPECT_LE(median, c.most * period) << "median " << median << " ms, period " << period;
  RecordProperty("median_ms", std::to_string(median));
}

INSTANTIATE_TEST_SUITE_P(Intervals, SwapPacing,
                         ::testing::Values(
                             // A loaded machine may present later, never sooner.
                             PacingCase{"", 0.8, 1e9}, PacingCase{"2", 1.6, 1e9},
                             // Unpaced, frames come as fast as a clear is drawn.
                             PacingCase{"0", 0, 0.5}),
                         [](const auto& info) {
                           return std::string("interval_") +
                                  (*info.param.interval ? info.param.interval : "default");
                         });

}  // namespace
