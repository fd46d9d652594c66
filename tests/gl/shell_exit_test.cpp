// The shell's fatal exits: a run-time error ends the program with code 217,
// a window that cannot be registered or created ends it with code 0, each
// after its "Error" box. The same source runs over our platform layer and over
// real Win32: each case runs in a child, the test executable started again
// (fork and exec on Linux, CreateProcess on Windows), so that its library
// state starts fresh. VELMORA_MESSAGE_BOX=stderr answers the box at once and
// leaves its text on stderr, where the test reads it.
#include "Velmora.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Velmora;

namespace {

class ShellExit : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    vlmr_test::use_test_platform();
  }
};

#ifdef _WIN32
// Refuses every window this thread tries to create, as a CBT hook may.
LRESULT CALLBACK refuse_windows(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND) return 1;
  return CallNextHookEx(nullptr, code, wParam, lParam);
}
#endif

// Window creation fails: on Windows a hook refuses the window, on our layer
// there is no backend of that name.
void make_window_creation_fail() {
#ifdef _WIN32
  SetWindowsHookExA(WH_CBT, refuse_windows, nullptr, GetCurrentThreadId());
#else
  vlmr_test::set_env("VELMORA_PLATFORM", "nowhere");
#endif
}

TEST_F(ShellExit, IndexOutOfBoundsEndsWithTheRunTimeError) {
  EXPECT_EXIT(GLWNDPROC(nullptr, WM_KEYDOWN, 501, 0), ::testing::ExitedWithCode(217),
              "Error: Range check error: index 501 outside 0..500");
}

TEST_F(ShellExit, CreationFailuresShowTheirBoxAndExitZero) {
  EXPECT_EXIT(
      {
        make_window_creation_fail();
        CREATEOGLWINDOW("x", 800, 600, 32, false);
      },
      ::testing::ExitedWithCode(0),
      "Error: Impossibile creare la finestra per la rispettiva applicazione!");
  EXPECT_EXIT(
      {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "GLWindow";
        RegisterClassA(&wc);
        CREATEOGLWINDOW("x", 800, 600, 32, false);
      },
      ::testing::ExitedWithCode(0), "Error: Errore di registro per la rispettiva applicazione!");
}

TEST_F(ShellExit, AMissingCursorFileLeavesTheClassWithoutACursor) {
  EXPECT_EXIT(
      {
        OGLWINDOWSETTING(FILECURSOR, "/nonexistent/velmora.cur", GENERIC, "");
        CREATEOGLWINDOW("x", 800, 600, 32, false);
        WNDCLASSEXA cls{};
        cls.cbSize = sizeof cls;
        GetClassInfoExA(GetModuleHandleA(nullptr), "GLWindow", &cls);
        std::exit(cls.hCursor == nullptr && ACTIVE ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
