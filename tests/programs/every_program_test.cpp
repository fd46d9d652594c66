// What the three programs share: Escape and the close button end the run
// with exit code 0 once the current frame is done, a program started where
// its texture files are missing runs on, and the timing report splits the
// time to the first frame into its phases.
#include "program_run.h"
#include "scene_projection.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>


namespace programs_test {
namespace {

class EveryProgram : public ::testing::TestWithParam<const char*> {};

TEST_P(EveryProgram, EscapeOrCloseEndsTheRunAfterTheCurrentFrame) {
  struct Case {
    const char* script;
    size_t frames;  // the action is pumped in the next frame, which still finishes
  } cases[] = {{"10 key down Escape\n", 11},
               // The trace has a line per presented frame: the frame that
               // handles the close is drawn, but its window is gone.
               {"20 close\n", 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const ProgramRun run = run_program(GetParam(), c.script);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.frames.size(), c.frames);
  }
}

TEST_P(EveryProgram, RunsOnWithoutTextureFiles) {
  const ScratchDir empty("velmora-empty");
  const ProgramRun run = run_program(GetParam(), "5 screenshot {dir}/shot.png\n8 key down Escape\n",
                                     {}, empty.path());
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.frames.size(), 9u);
  const auto shot = load_screenshot(run, "shot.png");
  ASSERT_EQ(shot.width, kClientWidth);
  // The scene is still drawn: the frame is not just the black clear colour.
  bool drawn = false;
  for (int y = 0; y < shot.height && !drawn; ++y) {
    for (int x = 0; x < shot.width && !drawn; ++x) drawn = pixel(shot, x, y) != Rgb{0, 0, 0};
  }
  EXPECT_TRUE(drawn);
}

TEST_P(EveryProgram, TimingReportSplitsTheFirstFrameIntoItsPhases) {
  const ScratchDir out("velmora-timing");
  const std::string path = out.path() + "/timing.txt";
  const ProgramRun run = run_program(GetParam(), "3 key down Escape\n", {{"VELMORA_TIMING", path}});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::map<std::string, double> report;
  std::ifstream file(path);
  std::string key;
  for (double value; file >> key >> value;) report[key] = value;

  EXPECT_EQ(report["frames"], static_cast<double>(run.frames.size()));
  EXPECT_GT(report["median_frame_ms"], 0);
  // The phases follow one another from start-up to the first frame's end:
  // none is missing or negative, and together they make the whole.
  double phases = 0;
  for (const char* phase :
       {"window_ms", "gl_setup_ms", "create_list_ms", "first_draw_ms", "first_present_ms"}) {
    SCOPED_TRACE(phase);
    ASSERT_EQ(report.count(phase), 1u);
    EXPECT_GE(report[phase], 0);
    phases += report[phase];
  }
  EXPECT_GT(report["window_ms"], 0);
  EXPECT_NEAR(phases, report["first_frame_ms"], 0.01);
}

INSTANTIATE_TEST_SUITE_P(Programs, EveryProgram,
                         ::testing::Values("mirrorwell", "boxshot", "spherezone"));

}  // namespace
}  // namespace programs_test
