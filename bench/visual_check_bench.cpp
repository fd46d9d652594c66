// What a frame check and the recorder cost, beside what they are held to.
//
// BM_ExpectCheck is the driver's `expect` of a 794x578 frame as a run makes it
// (read the reference PNG, decode it, compare), on boxshot's recorded frame;
// BM_WriteFramePng writes the same frame as PNG with VlmrWritePng, as a
// screenshot does. "exact" holds the frame against its own picture; "rounded"
// against a copy one step off in every channel (a reference from another Mesa
// build): every pixel then takes the comparison's slow path and still passes.
//
// BM_RecordFrame is the recorder's work for one presented frame of a session
// (a mouse move, then the hooks before and after the present), to set against
// a frame's time (bench/visual_cost.sh does).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "expect.h"
#include "png_read.h"  // the tests' loader, for the recorded frame
#include "record.h"
#include "script.h"
#include "vlmr_platform.h"

namespace {

struct Frame {
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
};

// boxshot's first recorded frame, 794x578, the size a program's client area has.
const Frame& recorded_frame() {
  static const Frame frame = [] {
    Frame f;
    const char* path = VLMR_SOURCE_DIR "/tests/visual/boxshot/boxshot-1.png";
    if (const auto png = vlmr::test::read_png(path)) {
      f.rgba = png->rgba;
      f.width = png->width;
      f.height = png->height;
    } else {
      std::fprintf(stderr, "cannot read %s\n", path);
    }
    return f;
  }();
  return frame;
}

std::string temp_path(const char* name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir && *dir ? dir : "/tmp") + "/vlmr_bench_" + std::to_string(getpid()) + "_" +
         name;
}

void BM_ExpectCheck(benchmark::State& state) {
  const Frame& frame = recorded_frame();
  if (frame.rgba.empty()) {
    state.SkipWithError("no frame to check");
    return;
  }
  std::vector<uint8_t> reference = frame.rgba;
  if (state.range(0) == 1) {
    for (size_t i = 0; i < reference.size(); ++i) {
      if (i % 4 != 3) reference[i] = static_cast<uint8_t>(reference[i] ^ 1);
    }
  }
  vlmr::ScriptAction check;
  check.verb = vlmr::ScriptVerb::Expect;
  check.line = 1;
  check.frame = 1;
  check.path = temp_path("expect_reference.png");
  if (!vlmr::drive::write_frame(check.path, reference, frame.width, frame.height)) {
    state.SkipWithError("cannot write the reference");
    return;
  }
  bool passed = true;
  for (auto _ : state) {
    passed = vlmr::drive::run_frame_check(check, "bench.script", 1, frame.rgba, frame.width,
                                          frame.height) &&
             passed;
  }
  std::remove(check.path.c_str());
  if (!passed) state.SkipWithError("the check failed: it was meant to pass");
}
BENCHMARK(BM_ExpectCheck)->ArgName("rounded")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_WriteFramePng(benchmark::State& state) {
  const Frame& frame = recorded_frame();
  if (frame.rgba.empty()) {
    state.SkipWithError("no frame to write");
    return;
  }
  const std::string path = temp_path("written.png");
  bool wrote = true;
  for (auto _ : state) {
    wrote = VlmrWritePng(path.c_str(), frame.rgba.data(), frame.width, frame.height) && wrote;
  }
  std::remove(path.c_str());
  if (!wrote) state.SkipWithError("VlmrWritePng failed");
}
BENCHMARK(BM_WriteFramePng)->Unit(benchmark::kMillisecond);

LRESULT check_bench_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

// The recorder opens VELMORA_RECORD once, at its first use in the process:
// this benchmark sets it first, so the process runs it alone (or first).
void BM_RecordFrame(benchmark::State& state) {
  const std::string path = temp_path("record.script");
  setenv("VELMORA_RECORD", path.c_str(), 1);
  if (!vlmr::drive::recording()) {
    state.SkipWithError("the recorder was not opened (run this benchmark alone)");
    return;
  }
  WNDCLASSA wc{};
  wc.lpfnWndProc = check_bench_proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "RecordBench";
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, wc.lpszClassName, "record", WS_OVERLAPPEDWINDOW, 0, 0, 320, 240,
                                nullptr, nullptr, wc.hInstance, nullptr);
  if (window == nullptr) {
    state.SkipWithError("no window: the platform did not start");
    return;
  }
  std::vector<uint8_t> pixels;
  int width = 0, height = 0;
  bool have_pixels = false;
  long frame = 0;
  for (auto _ : state) {
    ++frame;
    vlmr::drive::record_input(window, WM_MOUSEMOVE, static_cast<int>(frame % 300), 100);
    vlmr::drive::record_before_present(window, frame, pixels, width, height, have_pixels);
    vlmr::drive::record_after_present(frame);
  }
  DestroyWindow(window);
  std::remove(path.c_str());
}
BENCHMARK(BM_RecordFrame)->Unit(benchmark::kNanosecond);

}  // namespace
