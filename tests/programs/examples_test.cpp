// The gallery's examples run headless end to end with the script beside each
// (examples/<area>/test.script), from an empty folder of their own: each
// makes or finds the pictures it needs, ends with exit code 0 on Escape, and
// its screenshots show its scene and the change each scripted key or click
// makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "child_process.h"
#include "png_read.h"

namespace {

// A rough colour class, enough to tell the scenes' parts apart.
enum class Hue { Dark, Grey, Red, Warm, Yellow, Green, Cyan, Blue, Other };
void PrintTo(Hue h, std::ostream* os) {
  static const char* const names[] = {"dark",  "grey", "red",  "warm", "yellow",
                                      "green", "cyan", "blue", "other"};
  *os << names[static_cast<int>(h)];
}

Hue classify(int r, int g, int b) {
  const int hi = std::max({r, g, b}), lo = std::min({r, g, b});
  if (hi < 45) return Hue::Dark;
  if (hi - lo < 35) return Hue::Grey;
  if (r > 150 && g > r * 0.85 && b < r * 0.6) return Hue::Yellow;
  if (r >= g + 60 && r >= b + 60 && g < r * 0.6) return Hue::Red;
  if (r >= b + 60 && r >= g) return Hue::Warm;
  if (g > 200 && b > 200 && r < g - 50) return Hue::Cyan;
  if (g >= r + 50 && g >= b + 30) return Hue::Green;
  if (b >= r + 40 && b >= g + 20) return Hue::Blue;
  return Hue::Other;
}

Hue hue_at(const vlmr::test::PngImage& shot, int x, int y) {
  const uint8_t* p = &shot.rgba[(static_cast<size_t>(y) * shot.width + x) * 4];
  return classify(p[0], p[1], p[2]);
}

// True when some pixel within `radius` of (x, y) has the hue.
bool hue_near(const vlmr::test::PngImage& shot, int x, int y, int radius, Hue hue) {
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx)
      if (hue_at(shot, x + dx, y + dy) == hue) return true;
  return false;
}

struct Probe {
  const char* shot;  // written by the example's script into its folder
  int x, y;          // client pixel (the window's client area is 794 by 578)
  Hue hue;
  int radius = 0;  // 0: that very pixel; otherwise some pixel this near
};

struct Example {
  const char* area;
  std::vector<Probe> probes;
};
void PrintTo(const Example& e, std::ostream* os) { *os << e.area; }

// What each screenshot of each script must show, at places worked out from
// the example's layout.
const Example kExamples[] = {
    {"window",
     {{"window_start.png", 198, 408, Hue::Red},  // the square at rest, first colour
      {"window.png", 198, 408, Hue::Dark},       // moved away by D and W ...
      {"window.png", 400, 324, Hue::Green},      // ... and recoloured by Space
      {"window.png", 600, 450, Hue::Yellow}}},   // the marker where the click landed
    {"orbit",
     {{"orbit_start.png", 397, 300, Hue::Yellow},  // the box at the origin
      {"orbit.png", 400, 260, Hue::Yellow},        // still in view after the drags
      {"orbit_mx.png", 400, 260, Hue::Dark}}},     // GL_MX turns about other axes
    {"lights",
     {{"lights_start.png", 300, 290, Hue::Grey},   // the sphere under white light
      {"lights.png", 330, 260, Hue::Warm},         // under the warm light of key 2
      {"lights.png", 250, 300, Hue::Grey},         // its shadowed side
      {"lights.png", 643, 249, Hue::Yellow, 3}}},  // the marker where Space stopped it
    {"textures",
     {{"textures_start.png", 200, 330, Hue::Warm},  // the checkerboard's light squares
      {"textures_start.png", 560, 330, Hue::Red},   // the bricks from the display list
      {"textures_plain.png", 200, 330, Hue::Grey},  // T: the left box untextured
      {"textures_plain.png", 560, 330, Hue::Red},   // the list keeps its texture
      {"textures.png", 200, 330, Hue::Warm},        // T again and N: textured again
      {"textures.png", 560, 330, Hue::Red}}},
    {"primitives",
     {{"primitives_start.png", 300, 200, Hue::Cyan},   // the LINEFREE quad
      {"primitives_start.png", 660, 200, Hue::Green},  // the disc
      {"primitives_wire.png", 300, 200, Hue::Dark},    // W: only the quad's edges
      {"primitives.png", 300, 200, Hue::Cyan},         // W again: filled
      {"primitives.png", 490, 210, Hue::Warm}}},       // the box
    {"text",
     {{"text_start.png", 300, 330, Hue::Yellow, 6},  // the turning word
      {"text.png", 300, 330, Hue::Cyan, 6}}},        // C: its next colour
    {"water",
     {{"water_start.png", 300, 350, Hue::Blue},  // the sky in the water
      {"water_pool.png", 300, 350, Hue::Green},  // K: the pool's own picture
      {"water.png", 300, 350, Hue::Blue}}},      // K again: the sky
    {"stencil",
     {{"stencil_start.png", 397, 289, Hue::Red},   // the box, seen through the mask
      {"stencil_start.png", 150, 289, Hue::Blue},  // the boxes outside it
      {"stencil.png", 397, 289, Hue::Blue},        // D moved the mask away ...
      {"stencil.png", 520, 289, Hue::Red}}},       // ... to the right
    {"capture",
     {{"capture_start.png", 250, 300, Hue::Yellow},        // the flag, sent through capture
      {"capture.png", 250, 300, Hue::Yellow},              // tilted by T
      {"capture.png", 550, 300, Hue::Green, 12},           // the replayed points
      {"capture_hidden.png", 250, 300, Hue::Dark},         // H: nothing reaches OpenGL ...
      {"capture_hidden.png", 550, 300, Hue::Green, 12}}},  // ... but capture goes on
    {"buttons",
     {{"buttons_start.png", 50, 36, Hue::Red},    // the colour button's red square
      {"buttons_start.png", 397, 289, Hue::Red},  // the box, first colour
      {"buttons.png", 397, 289, Hue::Green},      // the colour button's click
      {"buttons.png", 397, 180, Hue::Dark}}},     // the shape button's: a flat slab
    {"collision",
     {{"collision_box.png", 600, 300, Hue::Red},       // the probe stopped in box 1
      {"collision_box.png", 397, 289, Hue::Green, 6},  // outside the sphere
      {"collision.png", 600, 300, Hue::Blue},          // A moved it out of the box ...
      {"collision.png", 397, 289, Hue::Red, 6}}},      // ... into the sphere
};

class ExampleRun : public ::testing::TestWithParam<Example> {};

TEST_P(ExampleRun, ScriptedKeysChangeWhatTheScreenshotsShow) {
  const Example& e = GetParam();
  const std::string dir = vlmr_test::make_temp_dir(std::string("velmora-example-") + e.area);
  ASSERT_FALSE(dir.empty());
  const std::string program = std::string(VLMR_BINARY_DIR) + "/examples/" + e.area + "_example";
  const std::string script =
      std::string(VLMR_SOURCE_DIR) + "/examples/" + e.area + "/" + "test.script";
  const auto run = vlmr_test::run_child(
      {program}, {{"VELMORA_PLATFORM", "headless"}, {"VELMORA_SCRIPT", script}}, dir);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err.find("Error"), std::string::npos) << run.err;

  for (const Probe& p : e.probes) {
    SCOPED_TRACE(std::string(p.shot) + " at " + std::to_string(p.x) + "," + std::to_string(p.y));
    const auto shot = vlmr::test::read_png(dir + "/" + p.shot);
    ASSERT_TRUE(shot.has_value()) << run.err;
    ASSERT_EQ(shot->width, 794);
    ASSERT_EQ(shot->height, 578);
    if (p.radius == 0) {
      EXPECT_EQ(hue_at(*shot, p.x, p.y), p.hue);
    } else {
      EXPECT_TRUE(hue_near(*shot, p.x, p.y, p.radius, p.hue)) << "no such colour near";
    }
  }
  if (!::testing::Test::HasFailure()) {  // kept for a look when something failed
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
}

INSTANTIATE_TEST_SUITE_P(Gallery, ExampleRun, ::testing::ValuesIn(kExamples),
                         [](const auto& info) { return std::string(info.param.area); });

}  // namespace
