// Message boxes on X11: the real dialog shows the buttons its type asks for
// and answers with the one pressed, by a click (xdotool on the Xvfb the X11
// tests share) or by the keyboard: Return presses the default button, Tab
// moves on, Escape gives Cancel where the box has it. And an X server keeps
// its display mode: only the one it has is taken.
#include "probe_fixture.h"
#include "tool_run.h"
#include "vlmr_platform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <vector>

namespace vlmr_x11_test {
namespace {

// The dialog's layout: buttons 80 by 24, 8 apart, centred in a row 16 pixels
// above the bottom edge.
constexpr int kBoxButtonWidth = 80, kBoxButtonGap = 8, kBoxButtonHeight = 24, kBoxMargin = 16;

class X11MessageBox : public testing::Test {
 protected:
  void SetUp() override {
    if (!xvfb().server.running()) GTEST_SKIP() << "no X server: " << xvfb().error;
    if (find_program("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    setenv("VELMORA_PLATFORM", "x11", 1);
    unsetenv("VELMORA_MESSAGE_BOX");  // a person answers
  }
};

// Waits for the box captioned `caption` and answers it with xdotool: a click
// on button `click` (of `count`), else the keys given.
std::string answer_box(const std::string& caption, int count, int click,
                       std::vector<std::string> keys) {
  const ToolResult found =
      run_tool({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^" + caption + "$"});
  if (found.exit_code != 0) return "the box was not found";
  const std::string box = found.out.substr(0, found.out.find('\n'));
  const ToolResult geometry = run_tool({"xdotool", "getwindowgeometry", box});
  int width = 0, height = 0;
  const size_t at = geometry.out.find("Geometry:");
  if (at == std::string::npos ||
      std::sscanf(geometry.out.c_str() + at, "Geometry: %dx%d", &width, &height) != 2)
    return "no geometry: " + geometry.out;
  ToolResult done;
  if (click >= 0) {
    const int row = count * kBoxButtonWidth + (count - 1) * kBoxButtonGap;
    const int x = (width - row) / 2 + click * (kBoxButtonWidth + kBoxButtonGap) + kBoxButtonWidth / 2;
    const int y = height - kBoxMargin - kBoxButtonHeight / 2;
    done = run_tool({"xdotool", "mousemove", "--window", box, std::to_string(x), std::to_string(y),
                     "click", "1"});
  } else {
    // Real key presses (XTEST) to the box, which takes the focus when shown.
    std::vector<std::string> argv = {"xdotool", "windowfocus", "--sync", box, "key", "--delay", "50"};
    argv.insert(argv.end(), keys.begin(), keys.end());
    done = run_tool(argv);
  }
  return done.exit_code == 0 ? "" : "xdotool failed: " + done.out;
}

TEST_F(X11MessageBox, AnswersWithTheButtonPressed) {
  const struct {
    UINT type;
    int count;
    int click;  // the button clicked, or -1: the keys
    std::vector<std::string> keys;
    int answer;
  } cases[] = {
      {MB_YESNO | MB_ICONQUESTION, 2, 0, {}, IDYES},
      {MB_YESNO | MB_ICONQUESTION, 2, 1, {}, IDNO},
      {MB_OKCANCEL, 2, 1, {}, IDCANCEL},
      {MB_OKCANCEL, 2, 0, {}, IDOK},
      {MB_YESNOCANCEL, 3, 2, {}, IDCANCEL},
      {MB_YESNOCANCEL, 3, 1, {}, IDNO},
      {MB_RETRYCANCEL, 2, 0, {}, IDRETRY},
      {MB_OK | MB_ICONEXCLAMATION, 1, 0, {}, IDOK},
      {MB_YESNO, 2, -1, {"Return"}, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, 2, -1, {"Return"}, IDNO},
      {MB_YESNO, 2, -1, {"Tab", "Return"}, IDNO},
      {MB_YESNOCANCEL, 3, -1, {"Escape"}, IDCANCEL},
      {MB_YESNO, 2, -1, {"Escape", "Right", "space"}, IDNO},  // Escape answers nothing here
      {MB_OK, 1, -1, {"Escape"}, IDOK},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string caption = "Question " + std::to_string(++n);
    SCOPED_TRACE(caption);
    std::future<std::string> pressed =
        std::async(std::launch::async, answer_box, caption, c.count, c.click, c.keys);
    testing::internal::CaptureStderr();
    const int answer = MessageBoxA(nullptr, "Run in fullscreen?", caption.c_str(), c.type);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(pressed.get(), "");
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(said, caption + ": Run in fullscreen?\n");
  }
}

// The setting answers on X11 too, without a dialog.
TEST_F(X11MessageBox, SettingAnswersWithoutTheDialog) {
  setenv("VELMORA_MESSAGE_BOX", "no", 1);
  EXPECT_EQ(MessageBoxA(nullptr, "text", "Unshown", MB_YESNO), IDNO);
  setenv("VELMORA_MESSAGE_BOX", "cancel", 1);
  EXPECT_EQ(MessageBoxA(nullptr, "text", "Unshown", MB_OKCANCEL), IDCANCEL);
}

TEST_F(X11MessageBox, ServerKeepsItsDisplayMode) {
  DEVMODEA mode{};
  mode.dmSize = sizeof mode;
  mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
  mode.dmBitsPerPel = 32;
  mode.dmPelsWidth = 640;
  mode.dmPelsHeight = 480;
  EXPECT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_BADMODE);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), kScreenWidth);
  mode.dmPelsWidth = kScreenWidth;
  mode.dmPelsHeight = kScreenHeight;
  EXPECT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
  EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), kScreenHeight);
}

}  // namespace
}  // namespace vlmr_x11_test
