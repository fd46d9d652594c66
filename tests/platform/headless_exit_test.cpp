// A program that exits with its window open and its context current gives the
// driver back everything (no LeakSanitizer report) and does not hang on the
// way out, whether it presented no frame, one, or many.
#include "child_process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(HeadlessExit, ReleasesTheWindowAndContextOfAProgramThatEndsWithThemOpen) {
  const std::string program = VLMR_BINARY_DIR "/tests/asan/exit_with_window_open";
  // The run's own options (its suppressions of system libraries' leaks) stay.
  const char* inherited = std::getenv("LSAN_OPTIONS");
  const std::string lsan_options =
      std::string(inherited ? inherited : "") + ":exitcode=23:report_objects=1";
  for (const char* frames : {"0", "1", "50"}) {
    SCOPED_TRACE(frames);
    const vlmr_test::ChildResult r = vlmr_test::run_child(
        {program, frames},
        {{"VELMORA_PLATFORM", "headless"}, {"LSAN_OPTIONS", lsan_options}}, "",
        60);
    ASSERT_FALSE(r.timed_out) << "the program hung on its way out";
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, std::string("presented ") + frames + " frames\n");
    EXPECT_EQ(r.err.find("LeakSanitizer"), std::string::npos) << r.err;
  }
}

}  // namespace
