// The headless backend presents as fast as it can, so tests stay quick, and
// waits for a 60 Hz display only when VELMORA_SWAP_INTERVAL asks it to.
#include "child_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kFrames = 240;  // four seconds of a 60 Hz display

// Seconds a headless run of the probe takes for kFrames frames.
double run_seconds(const std::vector<std::pair<std::string, std::string>>& extra) {
  std::vector<std::pair<std::string, std::string>> env = {
      {"VELMORA_PLATFORM", "headless"}, {"VELMORA_FRAMES", std::to_string(kFrames)}};
  env.insert(env.end(), extra.begin(), extra.end());
  const auto start = std::chrono::steady_clock::now();
  auto r = vlmr_test::run_child({std::string(VLMR_BINARY_DIR) + "/tests/vlmr_probe"}, env);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(r.exit_code, 0) << r.err;
  return seconds;
}

TEST(HeadlessPacing, UnpacedUnlessTheVariableAsks) {
  // Paced, the frames after the first each wait for their refresh: never less
  // than (kFrames - 1) / 60 seconds, however fast the machine.
  const double paced = run_seconds({{"VELMORA_SWAP_INTERVAL", "1"}});
  EXPECT_GE(paced, (kFrames - 1) / 60.0 - 0.02);
  // Unpaced, the same frames come well within that time.
  const double unpaced = run_seconds({});
  EXPECT_LT(unpaced, (kFrames - 1) / 60.0 * 0.75) << "paced run took " << paced << " s";
}

}  // namespace
