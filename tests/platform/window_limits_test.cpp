// Window sizes held where Win32 holds them, and pointer motion merged in the
// queue as Win32 merges it.
#include "child_process.h"
#include "png_read.h"
#include "test_env.h"
#include "core.h"
#include "vlmr_platform.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

LRESULT plain_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

class WindowLimits : public ::testing::Test {
 protected:
  void SetUp() override {
    vlmr_test::use_test_platform();
    ASSERT_TRUE(vlmr_test::register_test_class("LimitsTest", plain_proc));
    drain();
  }
  void TearDown() override {
    for (HWND w : made_) DestroyWindow(w);
    drain();
  }
  // Handles what waits (paint included, which stays until handled).
  static void drain() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  }
  HWND make(DWORD style, int x, int y, int w, int h, HWND parent = nullptr) {
    HWND hwnd = CreateWindowExA(0, "LimitsTest", "limits", style, x, y, w, h, parent, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    if (hwnd) made_.push_back(hwnd);
    return hwnd;
  }
  struct Size {
    long cx, cy;
  };
  static Size outer(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return Size{r.right - r.left, r.bottom - r.top};
  }
  std::vector<HWND> made_;
};

struct SizeCase {
  const char* what;
  DWORD style;
  int width, height;
  int want_width, want_height;  // -1: the screen plus the frame
};

// The headless screen is 1024x768: a captioned window's frame is 3 pixels on
// three sides and 19 on top, so the largest outer size of one that has a
// maximum tracking size (overlapped, or with a sizing border) is 1030x790 and
// its client area then covers the screen. A pop-up without a sizing border is
// made at the size it asks for, within the largest GL surface (16384).
TEST_F(WindowLimits, SizesAreHeldToWhatTheScreenAndWin32Hold) {
  ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  ASSERT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
  const DWORD captioned = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  const DWORD sizing = WS_POPUP | WS_THICKFRAME;
  const SizeCase cases[] = {
      {"ordinary", WS_OVERLAPPEDWINDOW, 800, 600, 800, 600},
      {"huge overlapped", WS_OVERLAPPEDWINDOW, 100000, 100000, 1030, 790},
      {"overlapped without a sizing border", WS_OVERLAPPED | WS_CAPTION, 5000, 900, 1030, 790},
      {"pop-up with a sizing border", sizing, 5000, 5000, 1026, 770},
      {"captioned pop-up beyond the screen", captioned, 1200, 900, 1200, 900},
      {"largest int", captioned, INT_MAX, INT_MAX, 16384, 16384},
      {"one side only", captioned, 500, 40000, 500, 16384},
      {"frameless pop-up", WS_POPUP, 32767, 32767, 16384, 16384},
      {"negative", WS_POPUP, -5, -100000, 0, 0},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.what);
    HWND w = make(c.style, 0, 0, c.width, c.height);
    ASSERT_NE(w, nullptr);
    Size s = outer(w);
    EXPECT_EQ(s.cx, c.want_width);
    EXPECT_EQ(s.cy, c.want_height);
    // MoveWindow applies the same limits.
    ASSERT_TRUE(MoveWindow(w, 0, 0, 300, 200, FALSE));
    ASSERT_TRUE(MoveWindow(w, 0, 0, c.width, c.height, FALSE));
    s = outer(w);
    EXPECT_EQ(s.cx, c.want_width);
    EXPECT_EQ(s.cy, c.want_height);
  }
}

TEST_F(WindowLimits, ClientSizeReportedByWmSizeStaysWithinTheScreen) {
  HWND w = make(WS_OVERLAPPEDWINDOW, 0, 0, 800, 600);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(MoveWindow(w, 0, 0, 70000, 70000, TRUE));
  RECT c{};
  GetClientRect(w, &c);
  EXPECT_EQ(c.right, 1024);
  EXPECT_EQ(c.bottom, 768);
}

// A program's 800x600 captioned pop-up on a smaller screen keeps its size,
// and its GL surface covers the whole client area: the screenshot is the
// full 794x578 client, drawn to its top.
TEST(WindowLimitsProgram, APopUpLargerThanTheScreenKeepsItsClientArea) {
  const std::string dir = vlmr_test::make_temp_dir("velmora-limits");
  const std::string shot = dir + "/boxshot.png";
  const vlmr_test::ChildResult r = vlmr_test::run_child({VLMR_BINARY_DIR "/programs/boxshot"},
                                                        {{"VELMORA_PLATFORM", "headless"},
                                                         {"VELMORA_SCREEN", "640x480"},
                                                         {"VELMORA_FRAMES", "3"},
                                                         {"VELMORA_SCREENSHOT", shot}},
                                                        VLMR_BINARY_DIR "/programs", 120);
  ASSERT_FALSE(r.timed_out);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const auto image = vlmr::test::read_png(shot);
  ASSERT_TRUE(image) << r.err;
  ASSERT_EQ(image->width, 794);
  ASSERT_EQ(image->height, 578);
  // The help text at the top-left lies above the screen's 480 rows.
  bool text_seen = false;
  for (int y = 0; y < 40 && !text_seen; ++y)
    for (int x = 0; x < 300 && !text_seen; ++x) {
      const uint8_t* p = &image->rgba[(static_cast<size_t>(y) * image->width + x) * 4];
      text_seen = p[0] > 100 && p[1] > 100 && p[2] > 100;
    }
  EXPECT_TRUE(text_seen) << "the client area above the screen's height was not drawn";
}

TEST_F(WindowLimits, ChildWindowsAndPositionsKeepTheSixteenBitRange) {
  HWND parent = make(WS_OVERLAPPEDWINDOW, 0, 0, 400, 300);
  ASSERT_NE(parent, nullptr);
  // A child may be larger than the screen (a shaped button as wide as its
  // bitmap), but no larger than Win32 holds.
  HWND child = make(WS_CHILD, -50000, 70000, 134217728, 1, parent);
  ASSERT_NE(child, nullptr);
  Size s = outer(child);
  EXPECT_EQ(s.cx, 32767);
  EXPECT_EQ(s.cy, 1);
  ASSERT_TRUE(MoveWindow(child, INT_MIN, INT_MAX, 2000, 3000, FALSE));
  RECT r{};
  GetWindowRect(child, &r);
  POINT origin{0, 0};
  ClientToScreen(parent, &origin);
  EXPECT_EQ(r.left - origin.x, -32768);
  EXPECT_EQ(r.top - origin.y, 32767);
  EXPECT_EQ(r.right - r.left, 2000);
  EXPECT_EQ(r.bottom - r.top, 3000);
}

// What the queue holds for the window, in order.
struct Seen {
  UINT message;
  int x, y;
  WPARAM keys;
  bool operator==(const Seen&) const = default;
};
void PrintTo(const Seen& s, std::ostream* os) {
  *os << std::hex << "{0x" << s.message << std::dec << " " << s.x << "," << s.y << " keys "
      << s.keys << "}";
}

std::vector<Seen> take_all() {
  std::vector<Seen> out;
  MSG m;
  while (PeekMessageA(&m, nullptr, WM_MOUSEMOVE, WM_MBUTTONUP, PM_REMOVE)) {
    out.push_back({m.message, static_cast<short>(LOWORD(m.lParam)),
                   static_cast<short>(HIWORD(m.lParam)), m.wParam});
  }
  return out;
}

TEST_F(WindowLimits, WaitingMouseMovesMergeIntoTheLatestAndKeepClicksInOrder) {
  HWND a = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300);
  HWND b = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 500, 0, 400, 300);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  vlmr::Window* wa = vlmr::find_window(a);
  vlmr::Window* wb = vlmr::find_window(b);
  drain();

  // A burst of a hundred thousand moves leaves one waiting.
  for (int i = 0; i < 100000; ++i) vlmr::deliver_mouse(*wa, WM_MOUSEMOVE, i % 300, i % 200, 0);
  EXPECT_EQ(take_all(), (std::vector<Seen>{{WM_MOUSEMOVE, 99999 % 300, 99999 % 200, 0}}));

  // A press between moves keeps its place; moves on either side merge only
  // with their neighbours. A change of buttons held, or of window, starts a
  // new move.
  vlmr::deliver_mouse(*wa, WM_MOUSEMOVE, 1, 1, 0);
  vlmr::deliver_mouse(*wa, WM_MOUSEMOVE, 2, 2, 0);
  vlmr::deliver_mouse(*wa, WM_LBUTTONDOWN, 3, 3, MK_LBUTTON);
  vlmr::deliver_mouse(*wa, WM_MOUSEMOVE, 4, 4, MK_LBUTTON);
  vlmr::deliver_mouse(*wa, WM_MOUSEMOVE, 5, 5, MK_LBUTTON);
  vlmr::deliver_mouse(*wa, WM_MOUSEMOVE, 6, 6, MK_LBUTTON | MK_SHIFT);
  vlmr::deliver_mouse(*wb, WM_MOUSEMOVE, 7, 7, MK_LBUTTON | MK_SHIFT);
  vlmr::deliver_mouse(*wb, WM_MOUSEMOVE, 8, 8, MK_LBUTTON | MK_SHIFT);
  vlmr::deliver_mouse(*wa, WM_LBUTTONUP, 9, 9, 0);
  EXPECT_EQ(take_all(), (std::vector<Seen>{{WM_MOUSEMOVE, 2, 2, 0},
                                           {WM_LBUTTONDOWN, 3, 3, MK_LBUTTON},
                                           {WM_MOUSEMOVE, 5, 5, MK_LBUTTON},
                                           {WM_MOUSEMOVE, 6, 6, MK_LBUTTON | MK_SHIFT},
                                           {WM_MOUSEMOVE, 8, 8, MK_LBUTTON | MK_SHIFT},
                                           {WM_LBUTTONUP, 9, 9, 0}}));
}

}  // namespace
