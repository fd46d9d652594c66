// Frames paced to the display: on Xvfb, whose GLX offers no swap control,
// boxshot presents at most at the screen's refresh rate (60 Hz) by default,
// and as fast as it can draw with VELMORA_SWAP_INTERVAL=0. Its motion is
// counted in frames, so this is what keeps a key press a short move.
#include "probe_fixture.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace vlmr_x11_test {
namespace {

const std::string kFolder = VLMR_BINARY_DIR "/programs";

long lines_in(const std::string& path) {
  std::ifstream in(path);
  long n = 0;
  for (std::string line; std::getline(in, line);) ++n;
  return n;
}

class SwapPacingTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!xvfb().server.running()) GTEST_SKIP() << "no X server: " << xvfb().error;
    if (access((kFolder + "/boxshot").c_str(), X_OK) != 0) GTEST_SKIP() << "boxshot is not built";
  }

  // Runs boxshot on the server and counts the frames it presents (one trace
  // line each) over `seconds`, once it has drawn a few; frames per second.
  double presented_rate(const ProbeRun::Env& extra, double seconds) {
    const std::string trace = (std::filesystem::temp_directory_path() /
                               ("vlmr-x11-pacing-" + std::to_string(getpid()) + ".txt"))
                                  .string();
    ProbeRun::Env env = {{"VELMORA_PLATFORM", "x11"},
                         {"DISPLAY", xvfb().server.display()},
                         {"VELMORA_TRACE", trace}};
    env.insert(env.end(), extra.begin(), extra.end());
    ProbeRun run(kFolder + "/boxshot", env, kFolder);
    using clock = std::chrono::steady_clock;
    const auto give_up = clock::now() + std::chrono::seconds(20);
    while (lines_in(trace) < 5 && clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const long first = lines_in(trace);
    const auto start = clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const long last = lines_in(trace);
    const double elapsed = std::chrono::duration<double>(clock::now() - start).count();
    std::filesystem::remove(trace);
    EXPECT_GE(first, 5) << "boxshot drew no frames; stderr:\n" << run.stderr_text();
    return (last - first) / elapsed;
  }
};

TEST_F(SwapPacingTest, PacedToTheRefreshByDefaultAndFreeWithIntervalZero) {
  const double paced = presented_rate({}, 3.0);
  // A loaded machine may present fewer frames, never more.
  EXPECT_LE(paced, 63.0);
  EXPECT_GE(paced, 20.0) << "pacing should not starve the program";

  // Unpaced it draws as fast as the machine lets it: several hundred frames a
  // second when idle, still clearly above the refresh rate when loaded.
  const double free_running = presented_rate({{"VELMORA_SWAP_INTERVAL", "0"}}, 1.5);
  EXPECT_GT(free_running, 70.0) << "paced at " << paced;
  RecordProperty("paced_fps", std::to_string(paced));
  RecordProperty("free_fps", std::to_string(free_running));
}

}  // namespace
}  // namespace vlmr_x11_test
