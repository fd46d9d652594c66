// The buttons example under the compositor, clicked with the virtual pointer:
// its image buttons show as subsurfaces over the scene, a click on a button
// changes the spinning box, and a click on a button's cut-away corner (outside
// its region, which is also its input region) reaches the window beneath.
#include "png_read.h"
#include "probe_run.h"
#include "virtual_input.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace vlmr_wayland_test {
namespace {

// Client coordinates (the client area is at the output's corner): the colour
// button covers (16, 16)-(128, 56) with its corners cut round, the shape
// button stands 48 pixels lower; the box is centred.
struct Spot {
  int x, y;
};
constexpr Spot kColourButton{72, 36};
constexpr Spot kShapeButton{72, 84};
constexpr Spot kColourCorner{17, 17};
constexpr Spot kBackground{200, 36};
constexpr Spot kBoxCentre{397, 289};
constexpr Spot kBoxUpper{397, 180};

enum class Hue { Red, Green, Black, Other };
void PrintTo(Hue h, std::ostream* os) {
  static const char* const names[] = {"red", "green", "black", "other"};
  *os << names[static_cast<int>(h)];
}

using Picture = vlmr::test::PngImage;
uint32_t rgb_at(const Picture& p, Spot s) {
  const uint8_t* px = &p.rgba[(static_cast<size_t>(s.y) * p.width + s.x) * 4];
  return (uint32_t(px[0]) << 16) | (uint32_t(px[1]) << 8) | px[2];
}
Hue hue_at(const Picture& p, Spot s) {
  const uint32_t rgb = rgb_at(p, s);
  const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  if (r + g + b < 30) return Hue::Black;
  if (r > 100 && g < r / 2 && b < r / 2) return Hue::Red;
  if (g > 100 && r < g / 2 && b < g / 2) return Hue::Green;
  return Hue::Other;
}

class WaylandButtons : public testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("WAYLAND_DISPLAY") == nullptr)
      GTEST_SKIP() << "not in a Wayland session (run through sway_session.sh)";
    if (std::system("command -v grim >/dev/null") != 0) GTEST_SKIP() << "grim is not installed";
    shot_ = (std::filesystem::temp_directory_path() /
             ("vlmr-wl-buttons-" + std::to_string(getpid()) + ".png"))
                .string();
  }
  void TearDown() override {
    if (HasFailure() && std::filesystem::exists(shot_))
      std::filesystem::copy_file(shot_, VLMR_BINARY_DIR "/wayland-buttons-failed.png",
                                 std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(shot_);
  }

  std::optional<Picture> shot() {
    if (std::system(("grim -g '0,0 794x578' " + shot_).c_str()) != 0) return std::nullopt;
    return vlmr::test::read_png(shot_);
  }

  // Reads the screen until the picture passes the test, for up to 5 seconds;
  // the last picture read either way.
  std::optional<Picture> wait_shot(const std::function<bool(const Picture&)>& test) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::optional<Picture> last;
    for (;;) {
      if (std::optional<Picture> now = shot()) last = std::move(now);
      if ((last && test(*last)) || std::chrono::steady_clock::now() >= deadline) return last;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }

  // A click, then a few frames' time: the core routes a mouse message when it
  // is queued, so clicks queued together in one frame would be routed before
  // the program has seen the ones before them (a button's capture).
  void click(Spot s) {
    input_.move_to(s.x, s.y);
    input_.button(BTN_LEFT, true);
    input_.button(BTN_LEFT, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }

  std::string shot_;
  VirtualInput input_;
};

TEST_F(WaylandButtons, ClicksOnTheButtonsChangeTheScene) {
  const std::string folder = VLMR_BINARY_DIR "/examples";
  vlmr_x11_test::ProbeRun run(folder + "/buttons_example", {{"VELMORA_PLATFORM", "wayland"}},
                              folder);
  std::string error;
  ASSERT_TRUE(input_.open(error)) << error;
  // Out of the way, so the cursor hides and the shots show the window alone.
  input_.move_to(1000, 750);

  std::optional<Picture> seen = wait_shot([](const Picture& s) {
    return hue_at(s, kBoxCentre) == Hue::Red && hue_at(s, kBoxUpper) == Hue::Red;
  });
  ASSERT_TRUE(seen) << "grim took no picture";
  ASSERT_EQ(hue_at(*seen, kBoxCentre), Hue::Red) << run.stderr_text();
  const uint32_t background = rgb_at(*seen, kBackground);
  for (Spot s : {kColourButton, kShapeButton})
    EXPECT_NE(rgb_at(*seen, s), background) << "no button at " << s.x << "," << s.y;
  EXPECT_EQ(rgb_at(*seen, kColourCorner), background) << "the cut-away corner is shown";

  click(kColourButton);
  seen = wait_shot([](const Picture& s) { return hue_at(s, kBoxCentre) != Hue::Red; });
  ASSERT_TRUE(seen);
  EXPECT_EQ(hue_at(*seen, kBoxCentre), Hue::Green);

  // The corner's click goes to the window beneath; once the shape button's
  // click shows, the corner's was read too, and the colour stayed.
  click(kColourCorner);
  click(kShapeButton);
  input_.move_to(1000, 750);
  seen = wait_shot([](const Picture& s) { return hue_at(s, kBoxUpper) != Hue::Green; });
  ASSERT_TRUE(seen);
  EXPECT_EQ(hue_at(*seen, kBoxUpper), Hue::Black) << "the shape button changed nothing; stderr:\n" << run.stderr_text();
  EXPECT_EQ(hue_at(*seen, kBoxCentre), Hue::Green)
      << "the click on the cut-away corner reached the button; stderr:\n" << run.stderr_text();

  input_.tap(KEY_ESC);
  const std::optional<int> code = run.wait_exit(10000);
  ASSERT_TRUE(code) << "the example did not exit; stderr:\n" << run.stderr_text();
  EXPECT_EQ(*code, 0) << run.stderr_text();
}

}  // namespace
}  // namespace vlmr_wayland_test
