// VELMORA_SCREENSHOT writes the last frame the window presented, with its
// child windows laid over it, whichever way the program ends: closed by the
// frame limit or by a script's close, or ending on its own (Escape, as the
// library's window procedure handles it: the frame in hand is still
// presented; a loop that runs out and deletes its context before its window).
// The program below is shaped like the programs' frame loop: each frame is
// cleared first, then the messages are handled, so a close handled in the
// frame after the last one finds the buffer already cleared for a frame that
// is never presented. Both builds run it: on Windows (Wine) a picture the
// driver did not read as it was presented comes from the screen.
#include "gl_window.h"
#include "png_read.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The child window: a 40 by 30 square at (20, 10) of the parent's client area
// that paints itself in one colour with GDI.
constexpr RECT kChild{20, 10, 60, 40};
constexpr COLORREF kChildColour = RGB(250, 20, 130);

LRESULT child_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT r;
    GetClientRect(window, &r);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = r.right;
    info.bmiHeader.biHeight = r.bottom;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP picture = CreateDIBSection(mem, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (picture != nullptr && bits != nullptr) {
      const uint32_t bgr = (uint32_t(GetRValue(kChildColour)) << 16) |
                           (uint32_t(GetGValue(kChildColour)) << 8) | GetBValue(kChildColour);
      for (long i = 0; i < long(r.right) * r.bottom; ++i) static_cast<uint32_t*>(bits)[i] = bgr;
      HGDIOBJ old = SelectObject(mem, picture);
      BitBlt(dc, 0, 0, r.right, r.bottom, mem, 0, 0, SRCCOPY);
      SelectObject(mem, old);
      DeleteObject(picture);
    }
    DeleteDC(mem);
    EndPaint(window, &ps);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

bool g_running = true;

// Escape ends the program as the library's window procedure does: the quit is
// posted and the frame in hand still finishes.
LRESULT parent_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) {
        g_running = false;
        PostQuitMessage(0);
        return 0;
      }
      break;
    case WM_DESTROY:
      g_running = false;
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// Frame n is cleared to its own colour, so a picture tells which frame it shows.
uint32_t frame_colour(long n) { return 0xFF000000u | uint32_t((n * 40) % 256) | (180u << 8); }

// Opens the 200 by 150 window (client 194 by 128) with its child and runs
// frames on it, handling one message in each (and posting itself one in each
// when busy), until the window closes, the quit comes or `own_frames` frames
// were presented (all told); after frame `destroy_after`, DestroyWindow is
// called on it as another part of the program would, with no close asked
// first. Then releases and deletes its context before destroying its window,
// as the library's shutdown does.
void run_window(long& presented, long own_frames, bool busy, long destroy_after) {
  g_running = true;
  vlmr_test::GlWindow window(parent_proc, 200, 150, "VlmrShotParent");
  if (!window.ok()) std::exit(4);
  WNDCLASSA wc{};
  wc.lpfnWndProc = child_proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "VlmrShotChild";
  RegisterClassA(&wc);  // fails harmlessly for a second window
  HWND child = CreateWindowExA(0, "VlmrShotChild", "", WS_CHILD | WS_VISIBLE, kChild.left,
                               kChild.top, kChild.right - kChild.left, kChild.bottom - kChild.top,
                               window.hwnd, nullptr, wc.hInstance, nullptr);
  if (child == nullptr) std::exit(5);
  UpdateWindow(child);
  while (g_running) {
    const uint32_t c = frame_colour(presented + 1);
    glClearColor((c & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, ((c >> 16) & 0xFF) / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    MSG m;  // one message a frame
    if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE) && m.message != WM_QUIT) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    if (!IsWindow(window.hwnd)) break;
    if (busy) PostMessageA(window.hwnd, WM_USER, 0, 0);
    SwapBuffers(window.dc);
    if (++presented == own_frames) break;
    if (presented == destroy_after) DestroyWindow(window.hwnd);
  }
  wglMakeCurrent(window.dc, nullptr);
  wglDeleteContext(window.rc);
  window.rc = nullptr;
  if (IsWindow(window.hwnd)) DestroyWindow(window.hwnd);
  // The quit its window posted on closing is its own.
  MSG quit;
  while (PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

// One window, or (`reopen_frames` > 0) a second one after it, as a program
// that toggles full screen closes its window and opens another, which runs
// `reopen_frames` more frames.
[[noreturn]] void run_program(long own_frames, bool busy, long destroy_after = 0,
                              long reopen_frames = 0) {
  long presented = 0;
  run_window(presented, own_frames, busy, destroy_after);
  if (reopen_frames > 0) run_window(presented, presented + reopen_frames, busy, 0);
  std::exit(0);
}

// Each run is a fresh process (the driver reads its settings once): a
// death-test child, which finds the test's folder through the environment.
class Screenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    if (const char* d = std::getenv("VLMR_SCREENSHOT_RUN_DIR"); d && *d) {
      dir_ = d;
    } else {
      dir_ = fs::temp_directory_path() /
             ("vlmr_screenshot_" +
              std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
      vlmr_test::set_env("VLMR_SCREENSHOT_RUN_DIR", dir_.string().c_str());
    }
    fs::create_directories(dir_);
  }
  void TearDown() override {
    for (const char* v :
         {"VLMR_SCREENSHOT_RUN_DIR", "VELMORA_SCRIPT", "VELMORA_FRAMES", "VELMORA_SCREENSHOT"}) {
      vlmr_test::set_env(v, "");
    }
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  std::string file(const std::string& name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

// The picture is frame n's colour everywhere but over the child window, which
// shows the child's own colour.
void expect_last_frame(const fs::path& file, long n) {
  SCOPED_TRACE(file.string());
  auto image = vlmr::test::read_png(file.string());
  ASSERT_TRUE(image.has_value());
  // The client area of the 200 by 150 window (smaller by the platform's frame).
  ASSERT_GE(image->width, kChild.right);
  ASSERT_GE(image->height, kChild.bottom);
  const uint32_t scene = frame_colour(n);
  const uint32_t child = 0xFF000000u | GetRValue(kChildColour) |
                         (uint32_t(GetGValue(kChildColour)) << 8) |
                         (uint32_t(GetBValue(kChildColour)) << 16);
  size_t wrong_scene = 0, wrong_child = 0;
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      uint32_t got;
      std::memcpy(&got, &image->rgba[(static_cast<size_t>(y) * image->width + x) * 4], 4);
      const bool in_child =
          x >= kChild.left && x < kChild.right && y >= kChild.top && y < kChild.bottom;
      if (in_child)
        wrong_child += got != child;
      else
        wrong_scene += got != scene;
    }
  }
  EXPECT_EQ(wrong_scene, 0u) << "pixels not in frame " << n << "'s colour";
  EXPECT_EQ(wrong_child, 0u) << "pixels of the child window not in its colour";
}

TEST_F(Screenshot, IsTheLastPresentedFrameWhicheverWayTheProgramEnds) {
  const struct {
    const char* name;
    const char* frames;  // VELMORA_FRAMES, or empty
    const char* script;  // VELMORA_SCRIPT's text, or empty
    long own_frames;     // the program's own limit, 0 for none
    long last;           // the frame the screenshot must show
    bool busy = false;   // the program posts itself a message every frame
    long destroy_after = 0;  // the frame after which its window is destroyed unasked
    long reopen_frames = 0;  // frames of a second window opened after the first
  } cases[] = {
      {"frame limit", "3", "", 0, 3},
      {"script close", "", "4 close\n", 0, 4},
      // A frame presented after the close is posted, before it is handled
      // (one message a frame, the program's own first), is the last.
      {"close behind the program's message", "", "4 close\n", 0, 5, true},
      {"Escape", "", "6 key down Escape\n", 0, 7},
      {"its own loop runs out", "", "", 5, 5},
      {"its own loop ends before the frame limit", "9", "", 2, 2},
      // Destroyed from outside the frame loop: the frame presented before.
      {"window destroyed unasked", "", "", 0, 4, false, 4},
      {"window destroyed unasked while busy", "", "", 0, 3, true, 3},
      // The second window's last frame, not the first window's.
      {"window closed and opened again", "", "", 3, 7, false, 0, 4},
      {"window closed by the script, then opened again", "", "2 close\n", 0, 7, false, 0, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string shot = file("last.png");
    std::error_code ignored;
    fs::remove(shot, ignored);
    vlmr_test::set_env("VELMORA_SCREENSHOT", shot.c_str());
    vlmr_test::set_env("VELMORA_FRAMES", c.frames);
    std::ofstream(file("run.txt")) << c.script;
    vlmr_test::set_env("VELMORA_SCRIPT", *c.script ? file("run.txt").c_str() : "");
    EXPECT_EXIT(run_program(c.own_frames, c.busy, c.destroy_after, c.reopen_frames),
                ::testing::ExitedWithCode(0), "screenshot written to .*last\\.png");
    expect_last_frame(shot, c.last);
  }
}

// With nothing presented there is nothing to write, and it says so.
TEST_F(Screenshot, ProgramThatPresentsNothingIsToldSo) {
  const std::string shot = file("none.png");
  vlmr_test::set_env("VELMORA_SCREENSHOT", shot.c_str());
  EXPECT_EXIT(
      {
        bool opened = false;
        {  // opened and closed without a frame
          vlmr_test::GlWindow window(parent_proc, 200, 150, "VlmrShotParent");
          opened = window.ok();
        }
        std::exit(opened ? 0 : 4);
      },
      ::testing::ExitedWithCode(0),
      "VELMORA_SCREENSHOT: no frame was presented, .*none\\.png not written");
  EXPECT_FALSE(fs::exists(shot));
}

}  // namespace
