// VELMORA_TRACE and VELMORA_TIMING for any program: the driver writes a trace
// line per present and the timing report at exit, whether or not the program
// adds its own columns and start-up phases through its window's properties.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "driven_run.h"
#include "gl_window.h"

namespace {

LRESULT plain_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

int g_presented = 0;
std::string g_columns;

const char* columns() {
  g_columns = "state " + std::to_string(g_presented * 10);
  return g_columns.c_str();
}

long long now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Presents `frames` frames and exits 0. With `adds`, it marks two start-up
// phases of at least 5 ms each and adds a trace column, as the programs do.
[[noreturn]] void run_program(int frames, bool adds) {
  std::string marks = "start " + std::to_string(now_ns()) + "\n";
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  vlmr_test::GlWindow window(plain_proc, 200, 150, "VlmrReportRun");
  if (!window.ok()) std::exit(4);
  marks += "window " + std::to_string(now_ns()) + "\n";
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  marks += "first_draw " + std::to_string(now_ns()) + "\n";
  if (adds) {
    SetPropA(window.hwnd, "VelmoraStartUpMarks", marks.data());
    SetPropA(window.hwnd, "VelmoraTraceColumns", reinterpret_cast<HANDLE>(&columns));
  }
  for (g_presented = 1; g_presented <= frames; ++g_presented) {
    glClear(GL_COLOR_BUFFER_BIT);
    SwapBuffers(window.dc);
  }
  std::exit(0);
}

class RunReport : public vlmr_test::DrivenRun {
 protected:
  RunReport() : DrivenRun("VLMR_RUN_REPORT_DIR", "vlmr_run_report_") {}
  void TearDown() override {
    unsetenv("VELMORA_TRACE");
    unsetenv("VELMORA_TIMING");
    DrivenRun::TearDown();
  }

  std::vector<std::vector<std::string>> trace() const {
    std::vector<std::vector<std::string>> lines;
    std::ifstream in(file("trace.txt"));
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      lines.emplace_back();
      for (std::string w; words >> w;) lines.back().push_back(w);
    }
    return lines;
  }
  void run_and_check(bool adds);
  std::map<std::string, double> timing() const {
    std::map<std::string, double> report;
    std::ifstream in(file("timing.txt"));
    std::string key;
    for (double value; in >> key >> value;) report[key] = value;
    return report;
  }
};

// Runs the program once and checks its reports. (One run per test: a
// death-test child runs its test's body up to its own run, so checks between
// two runs would read the files the child is writing.)
void RunReport::run_and_check(bool adds) {
  {
    setenv("VELMORA_TRACE", file("trace.txt").c_str(), 1);
    setenv("VELMORA_TIMING", file("timing.txt").c_str(), 1);
    EXPECT_EXIT(run_program(4, adds), ::testing::ExitedWithCode(0), "");

    const auto lines = trace();
    ASSERT_EQ(lines.size(), 4u);
    double previous_time = 0, sum = 0;
    for (size_t k = 0; k < lines.size(); ++k) {
      const auto& l = lines[k];
      ASSERT_EQ(l.size(), adds ? 5u : 3u);
      EXPECT_EQ(l[0], std::to_string(k + 1));
      const double time = std::stod(l[1]), since = std::stod(l[2]);
      EXPECT_GT(time, previous_time);
      // Each frame's time since the last present adds up to its time.
      sum += since;
      EXPECT_NEAR(sum, time, 0.002 * (k + 1));
      previous_time = time;
      if (adds) {
        EXPECT_EQ(l[3], "state");
        EXPECT_EQ(l[4], std::to_string((k + 1) * 10));  // the state after the frame
      }
    }

    auto report = timing();
    EXPECT_EQ(report["frames"], 4);
    EXPECT_NEAR(report["first_frame_ms"], std::stod(lines[0][1]), 0.002);
    EXPECT_GT(report["median_frame_ms"], 0);
    EXPECT_GE(report["slowest_frame_ms"], report["median_frame_ms"]);
    ASSERT_EQ(report.count("first_present_ms"), 1u);
    if (adds) {
      // The phases run from mark to mark and, with the first present, make
      // up the whole start-up.
      EXPECT_GE(report["window_ms"], 5);
      EXPECT_GE(report["first_draw_ms"], 5);
      EXPECT_NEAR(report["window_ms"] + report["first_draw_ms"] + report["first_present_ms"],
                  report["first_frame_ms"], 0.01);
    } else {
      EXPECT_EQ(report.count("window_ms"), 0u);
    }
  }
}

TEST_F(RunReport, APlainProgramGetsTheDriversColumns) { run_and_check(false); }

TEST_F(RunReport, AProgramsOwnColumnsAndPhasesFollowTheDrivers) { run_and_check(true); }

TEST_F(RunReport, AnUnwritableFileIsSaidAndTheRunGoesOn) {
  setenv("VELMORA_TRACE", file("missing/trace.txt").c_str(), 1);
  setenv("VELMORA_TIMING", file("missing/timing.txt").c_str(), 1);
  EXPECT_EXIT(run_program(2, true), ::testing::ExitedWithCode(0),
              "VELMORA_TRACE: cannot write .*missing/trace\\.txt(.|\n)*"
              "VELMORA_TIMING: cannot write .*missing/timing\\.txt");
}

}  // namespace
