// The status window paints itself into its own surface: the strip in the face
// colour, each part sunken, each text inside its part, repainted as parts,
// texts and size change.
#include "control_colours.h"
#include "test_env.h"
#include "vlmr_platform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vlmr::kFace;
using vlmr::kLight;
using vlmr::kShadow;

// The strip's pixels as the status window's surface holds them.
struct Strip {
  int width = 0, height = 0;
  std::vector<DWORD> pixels;

  DWORD at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF; }
  // A pixel clearly darker than the face: a stroke of text.
  bool dark(int x, int y) const {
    const DWORD p = at(x, y);
    return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 0x80;
  }
  int dark_in(int x0, int x1, int y0, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += dark(x, y) ? 1 : 0;
    return n;
  }
};

Strip read_strip(HWND bar) {
  Strip s;
  RECT c{};
  GetClientRect(bar, &c);
  s.width = c.right;
  s.height = c.bottom;
  s.pixels.assign(static_cast<size_t>(s.width) * s.height, 0);
  if (s.width > 0 && s.height > 0 &&
      !VlmrReadWindowPixels(bar, s.pixels.data(), s.width, s.height))
    s.pixels.clear();
  return s;
}

class StatusPaint : public ::testing::Test {
 protected:
  // Parts of the fixture's strip: part 0 ends at x = 120, part 1 runs to the end.
  static constexpr int kEdge = 120;

  void SetUp() override {
    vlmr_test::use_test_platform();
    ASSERT_TRUE(vlmr_test::register_test_class("StatusPaintTest", DefWindowProcA));
    parent_ = CreateWindowExA(0, "StatusPaintTest", "status", WS_POPUP | WS_CAPTION | WS_VISIBLE,
                              0, 0, 400, 300, nullptr, nullptr, GetModuleHandleA(nullptr),
                              nullptr);
    ASSERT_NE(parent_, nullptr);
    bar_ = CreateStatusWindowA(static_cast<LONG>(WS_CHILD | WS_VISIBLE), "", parent_, 7);
    ASSERT_NE(bar_, nullptr);
    int edges[2] = {kEdge, -1};
    ASSERT_TRUE(SendMessageA(bar_, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(edges)));
  }
  void TearDown() override {
    if (parent_) DestroyWindow(parent_);
  }
  void set_text(int part, const char* text) {
    SendMessageA(bar_, SB_SETTEXTA, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(text));
  }

  HWND parent_ = nullptr;
  HWND bar_ = nullptr;
};

TEST_F(StatusPaint, PartsAreSunkenOnTheFaceColour) {
  const Strip s = read_strip(bar_);
  ASSERT_FALSE(s.pixels.empty());
  ASSERT_EQ(s.width, 394);  // the parent's client width
  const int bottom = s.height - 1, inner_right = kEdge - 3;
  const struct {
    int x, y;
    DWORD colour;
    const char* what;
  } cases[] = {
      {60, 0, kFace, "above the parts"},
      {60, 2, kShadow, "part 0 top edge"},
      {0, 10, kShadow, "part 0 left edge"},
      {60, bottom, kLight, "part 0 bottom edge"},
      {inner_right, 10, kLight, "part 0 right edge"},
      {inner_right + 1, 10, kFace, "gap between the parts"},
      {kEdge - 1, 10, kFace, "gap between the parts"},
      {kEdge, 10, kShadow, "part 1 left edge"},
      {kEdge + 60, 2, kShadow, "part 1 top edge"},
      {s.width - 3, 10, kLight, "part 1 right edge, at the strip's end"},
      {s.width - 1, 10, kFace, "past part 1"},
      {60, 10, kFace, "inside part 0, no text"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(s.at(c.x, c.y), c.colour) << c.what << " at " << c.x << "," << c.y;
}

TEST_F(StatusPaint, TextIsDrawnInsideItsPartOnly) {
  set_text(0, "Colore: rosso");
  set_text(1, "Forma: cubo");
  Strip s = read_strip(bar_);
  ASSERT_FALSE(s.pixels.empty());
  // Both texts show, from 4 pixels in, within the parts' edges.
  EXPECT_GT(s.dark_in(4, kEdge - 4, 3, s.height - 1), 20);
  EXPECT_GT(s.dark_in(kEdge + 4, s.width - 4, 3, s.height - 1), 20);
  EXPECT_EQ(s.dark_in(0, 4, 3, s.height - 1), 0);
  EXPECT_EQ(s.dark_in(0, s.width, 0, 3), 0) << "text above the parts";

  // A text wider than its part stops at the part's edge: the edge and the gap
  // keep their colours, and part 1 shows nothing of it.
  set_text(0, "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
  set_text(1, "");
  s = read_strip(bar_);
  EXPECT_GT(s.dark_in(kEdge - 20, kEdge - 4, 3, s.height - 1), 20) << "the text reaches the edge";
  for (int y = 3; y < s.height - 1; ++y) {
    EXPECT_EQ(s.at(kEdge - 3, y), kLight) << "row " << y;
    EXPECT_EQ(s.at(kEdge - 2, y), kFace) << "row " << y;
    EXPECT_EQ(s.at(kEdge - 1, y), kFace) << "row " << y;
    EXPECT_EQ(s.at(kEdge, y), kShadow) << "row " << y;
  }
  EXPECT_EQ(s.dark_in(kEdge + 1, s.width, 3, s.height - 1), 0) << "text spilled into part 1";
}

TEST_F(StatusPaint, ChangesRepaintTheStrip) {
  set_text(1, "Forma: cubo");
  const Strip first = read_strip(bar_);
  set_text(1, "Forma: lastra sottile");
  const Strip second = read_strip(bar_);
  ASSERT_FALSE(first.pixels.empty());
  ASSERT_FALSE(second.pixels.empty());
  // The longer text reaches further right.
  const int x0 = kEdge + 80, x1 = kEdge + 200;
  EXPECT_EQ(first.dark_in(x0, x1, 3, first.height - 1), 0);
  EXPECT_GT(second.dark_in(x0, x1, 3, second.height - 1), 10);

  // New parts: part 0 now ends at 200, and its old edge is gone.
  int edges[2] = {200, -1};
  ASSERT_TRUE(SendMessageA(bar_, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(edges)));
  const Strip parts = read_strip(bar_);
  EXPECT_EQ(parts.at(197, 10), kLight);
  EXPECT_EQ(parts.at(200, 10), kShadow);
  EXPECT_EQ(parts.at(kEdge, 10), kFace);

  // A new size: the surface follows it and is painted to its end.
  RECT r{};
  GetClientRect(bar_, &r);
  ASSERT_TRUE(MoveWindow(bar_, 0, 0, 300, r.bottom, TRUE));
  const Strip moved = read_strip(bar_);
  ASSERT_EQ(moved.width, 300);
  EXPECT_EQ(moved.at(297, 10), kLight);
  EXPECT_EQ(moved.at(299, 10), kFace);
  EXPECT_EQ(moved.at(250, 2), kShadow);
}

}  // namespace
