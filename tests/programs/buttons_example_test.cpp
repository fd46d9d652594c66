// The buttons example run headless end to end: scripted clicks on its image
// buttons change the spinning box and the status strip's text, and clicks
// that are not a button's press and release on it change nothing.
#include "child_process.h"
#include "png_read.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>

namespace {

const std::string kExamplesFolder = std::string(VLMR_BINARY_DIR) + "/examples";

enum class ButtonHue { Red, Green, Black, Other };
void PrintTo(ButtonHue h, std::ostream *os) {
  static const char* const names[] = {"red", "green", "black", "other"};
  *os << names[static_cast<int>(h)];
}

ButtonHue button_hue_at(const vlmr::test::PngImage &shot, int x, int y) {
  const uint8_t* p = &shot.rgba[(static_cast<size_t>(y) * shot.width + x) * 4];
  const int r = p[0], g = p[1], b = p[2];
  if (r + g + b < 30)
    return ButtonHue::Black;
  if (r > 100 && g < r / 2 && b < r / 2)
    return ButtonHue::Red;
  if (g > 100 && r < g / 2 && b < g / 2)
    return ButtonHue::Green;
  return ButtonHue::Other;
}

TEST(ButtonsExample, ClicksOnTheButtonsChangeTheScene) {
  const std::string dir = vlmr_test::make_temp_dir("velmora-buttons");
  ASSERT_FALSE(dir.empty());
  // The colour button covers (16, 16)-(128, 56) of the client area with its
  // corners cut round; the shape button stands 48 pixels lower.
  const std::string script =
      "5 screenshot " + dir + "/start.png\n"
      "# hover, press and release on the colour button\n"
      "10 mouse move 72 36\n"
      "12 mouse down left 72 36\n"
      "14 mouse up left 72 36\n"
      "30 screenshot " + dir + "/colour.png\n"
      "# press on it, drag away, release outside\n"
      "40 mouse down left 72 36\n"
      "42 mouse move 400 500\n"
      "44 mouse up left 400 500\n"
      "# a click on its cut-away corner belongs to the window beneath\n"
      "50 mouse down left 17 17\n"
      "52 mouse up left 17 17\n"
      "70 screenshot " + dir + "/unchanged.png\n"
      "80 mouse down left 72 84\n"
      "82 mouse up left 72 84\n"
      "100 screenshot " + dir + "/shape.png\n"
      "110 key down Escape\n";
  ASSERT_TRUE(vlmr_test::write_file(dir + "/script.txt", script));
  auto run = vlmr_test::run_child({kExamplesFolder + "/buttons_example"},
                                  {{"VELMORA_PLATFORM", "headless"},
                                   {"VELMORA_SCRIPT", dir + "/script.txt"}},
                                  kExamplesFolder);
  ASSERT_EQ(run.exit_code, 0) << run.err;

  // The box is centred; its upper part is covered by the cube at every turn
  // but never by the flat slab.
  const struct {
    const char* shot;
    ButtonHue centre;
    ButtonHue upper;
  } expected[] = {
      {"start.png", ButtonHue::Red, ButtonHue::Red},
      {"colour.png", ButtonHue::Green, ButtonHue::Green},
      {"unchanged.png", ButtonHue::Green, ButtonHue::Green},
      {"shape.png", ButtonHue::Green, ButtonHue::Black},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(e.shot);
    auto shot = vlmr::test::read_png(dir + "/" + e.shot);
    ASSERT_TRUE(shot.has_value()) << run.err;
    ASSERT_EQ(shot->width, 794);
    ASSERT_EQ(shot->height, 578);
    EXPECT_EQ(button_hue_at(*shot, 397, 289), e.centre);
    EXPECT_EQ(button_hue_at(*shot, 397, 180), e.upper);
  }
  // The buttons lie over the scene in the screenshots, within their shapes: the
  // colour button's grey body and its red and green squares, its cut-away
  // corner showing the black scene beneath.
  auto start = vlmr::test::read_png(dir + "/start.png");
  ASSERT_TRUE(start.has_value());
  const struct {
    int x, y;
    ButtonHue hue;
  } button[] = {{22, 36, ButtonHue::Other},
                {50, 36, ButtonHue::Red},
                {72, 36, ButtonHue::Green},
                {17, 17, ButtonHue::Black}};
  for (const auto& b : button) {
    EXPECT_EQ(button_hue_at(*start, b.x, b.y), b.hue)
        << "at " << b.x << "," << b.y;
  }
  // The status strip lies over the bottom 20 rows of the frame: its face
  // colour above its sunken parts, and the first part's text ("Colore: ...")
  // in dark strokes within it, different once the colour has changed.
  const int strip_top = start->height - 20;
  auto rgb_at = [](const vlmr::test::PngImage& shot, int x, int y) {
    const uint8_t* p = &shot.rgba[(static_cast<size_t>(y) * shot.width + x) * 4];
    return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
  };
  auto text_strokes = [&](const vlmr::test::PngImage& shot) {
    std::string strokes;
    for (int y = strip_top + 3; y < shot.height - 1; ++y)
      for (int x = 4; x < 196; ++x) {
        const uint32_t p = rgb_at(shot, x, y);
        strokes += ((p >> 16) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 0x80) ? '#' : '.';
      }
    return strokes;
  };
  for (int x : {2, 300, 500, 790}) {
    EXPECT_EQ(rgb_at(*start, x, strip_top), 0xD4D0C8u) << "strip at " << x;
  }
  const std::string first_text = text_strokes(*start);
  EXPECT_GT(std::count(first_text.begin(), first_text.end(), '#'), 20);
  auto colour = vlmr::test::read_png(dir + "/colour.png");
  ASSERT_TRUE(colour.has_value());
  EXPECT_NE(text_strokes(*colour), first_text) << "the text did not follow the new colour";
  // Kept for a look when something failed.
  if (!::testing::Test::HasFailure()) {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
}

}  // namespace
