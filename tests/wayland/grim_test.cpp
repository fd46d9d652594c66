// What the compositor shows of each program's window is what the program
// drew: a grim capture of the client area (the window floats at the output's
// corner) equals the program's own read-back of the same frame.
#include "png_read.h"
#include "probe_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

namespace vlmr_wayland_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct ProgramCase {
  const char* name;
  const char* folder;  // under the build tree
};

void PrintTo(const ProgramCase& p, std::ostream* os) { *os << p.name; }

class GrimTest : public testing::TestWithParam<ProgramCase> {
 protected:
  void SetUp() override {
    if (std::getenv("WAYLAND_DISPLAY") == nullptr)
      GTEST_SKIP() << "not in a Wayland session (run through sway_session.sh)";
    if (std::system("command -v grim >/dev/null") != 0) GTEST_SKIP() << "grim is not installed";
    dir_ = fs::temp_directory_path() / ("vlmr-grim-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ignored;
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
  }
  fs::path dir_;
};

// Each frame is held on screen for a while (a present lasts 30 refreshes, half
// a second), and the screen is captured again and again from the program's
// read-back of frame 4 (taken just before that frame's present) on: one of
// the captures must be that frame, pixel for pixel. Frames differ from each
// other (the scenes move), so no other frame passes for it.
long differing_pixels(const vlmr::test::PngImage& a, const vlmr::test::PngImage& b) {
  if (a.width != b.width || a.height != b.height) return -1;
  long differing = 0;
  for (size_t i = 0; i < a.rgba.size(); i += 4)
    if (a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2])
      ++differing;
  return differing;
}

TEST_P(GrimTest, CaptureEqualsTheProgramsOwnReadBack) {
  const ProgramCase p = GetParam();
  const fs::path script = dir_ / "shot.script";
  const fs::path own = dir_ / "own.png", shown = dir_ / "shown.png", nearest = dir_ / "near.png";
  std::ofstream(script) << "4 screenshot " << own.string() << "\n8 close\n";
  const std::string folder = std::string(VLMR_BINARY_DIR "/") + p.folder;
  vlmr_x11_test::ProbeRun run(folder + "/" + p.name,
                              {{"VELMORA_PLATFORM", "wayland"},
                               {"VELMORA_SCRIPT", script.string()},
                               {"VELMORA_SWAP_INTERVAL", "30"},
                               {"VELMORA_MESSAGE_BOX", "stderr"}},
                              folder);
  std::optional<vlmr::test::PngImage> mine;
  for (auto until = std::chrono::steady_clock::now() + 20s;
       !mine && std::chrono::steady_clock::now() < until;) {
    std::this_thread::sleep_for(20ms);
    if (fs::exists(own)) mine = vlmr::test::read_png(own.string());
  }
  ASSERT_TRUE(mine) << "the program wrote no screenshot: " << run.stderr_text();
  const std::string grim = "grim -g '0,0 " + std::to_string(mine->width) + "x" +
                           std::to_string(mine->height) + "' " + shown.string();
  long differing = -1;  // in the capture nearest to the read-back
  for (auto until = std::chrono::steady_clock::now() + 2s;
       differing != 0 && std::chrono::steady_clock::now() < until;) {
    ASSERT_EQ(std::system(grim.c_str()), 0);
    const auto theirs = vlmr::test::read_png(shown.string());
    ASSERT_TRUE(theirs);
    const long now = differing_pixels(*mine, *theirs);
    if (now >= 0 && (differing < 0 || now < differing)) {
      differing = now;
      fs::copy_file(shown, nearest, fs::copy_options::overwrite_existing);
    }
  }
  EXPECT_EQ(differing, 0) << "no capture showed the frame: pixels that differ between " << own
                          << " and the nearest capture";
  if (differing != 0) {
    fs::copy_file(own, fs::path(VLMR_BINARY_DIR) / (std::string(p.name) + "-own.png"),
                  fs::copy_options::overwrite_existing);
    fs::copy_file(nearest, fs::path(VLMR_BINARY_DIR) / (std::string(p.name) + "-shown.png"),
                  fs::copy_options::overwrite_existing);
  }
  const auto code = run.wait_exit(20000);
  ASSERT_TRUE(code);
  EXPECT_EQ(*code, 0) << run.stderr_text();
}

INSTANTIATE_TEST_SUITE_P(Programs, GrimTest,
                         testing::Values(ProgramCase{"mirrorwell", "programs"},
                                         ProgramCase{"boxshot", "programs"},
                                         ProgramCase{"spherezone", "programs"},
                                         ProgramCase{"buttons_example", "examples"}),
                         [](const testing::TestParamInfo<ProgramCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace vlmr_wayland_test
