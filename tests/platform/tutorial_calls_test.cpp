// The Win32 calls tutorial programs make beyond the library's own: window
// sizes from AdjustWindowRectEx, message boxes answered by
// VELMORA_MESSAGE_BOX, display modes, and GLAUX's bitmap loader. Built for
// Windows too, where the same checks hold for the system (under Wine).
#include "bmp_writer.h"
#include "child_process.h"
#include "test_env.h"
#include "vlmr_platform.h"

#include "gl/glaux.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

LRESULT tut_plain_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

class TutorialCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    vlmr_test::use_test_platform();
    ASSERT_TRUE(vlmr_test::register_test_class("TutorialCalls", tut_plain_proc));
  }
  void TearDown() override { vlmr_test::set_env("VELMORA_MESSAGE_BOX", "stderr"); }
};

// A window created at the size AdjustWindowRectEx gives has the client area
// asked for, whatever its frame.
TEST_F(TutorialCalls, WindowAtTheAdjustedSizeHasTheClientAreaAskedFor) {
  const struct {
    DWORD style, ex_style;
  } cases[] = {
      {WS_OVERLAPPEDWINDOW, 0},
      {WS_OVERLAPPEDWINDOW, WS_EX_APPWINDOW | WS_EX_WINDOWEDGE},
      {WS_OVERLAPPEDWINDOW, WS_EX_CLIENTEDGE},
      {WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 0},
      {WS_POPUP, WS_EX_APPWINDOW},
      {WS_POPUP | WS_BORDER, 0},
      {WS_POPUP | WS_CAPTION, WS_EX_TOOLWINDOW},
      {WS_POPUP | WS_THICKFRAME, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "style 0x" << c.style << " ex 0x" << c.ex_style);
    RECT r{0, 0, 320, 240};
    ASSERT_TRUE(AdjustWindowRectEx(&r, c.style, FALSE, c.ex_style));
    EXPECT_LE(r.left, 0);
    EXPECT_LE(r.top, 0);
    HWND w = CreateWindowExA(c.ex_style, "TutorialCalls", "adjusted",
                             c.style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 10, 10,
                             r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(w, nullptr);
    RECT client{};
    GetClientRect(w, &client);
    EXPECT_EQ(client.right, 320);
    EXPECT_EQ(client.bottom, 240);
    DestroyWindow(w);
  }
}

// VELMORA_MESSAGE_BOX names the answer: a button the box has, else the box's
// default button (as `stderr` answers).
TEST_F(TutorialCalls, MessageBoxSettingNamesTheAnswer) {
  const struct {
    const char* setting;
    UINT type;
    int answer;
  } cases[] = {
      {"yes", MB_YESNO | MB_ICONQUESTION, IDYES},
      {"no", MB_YESNO | MB_ICONQUESTION, IDNO},
      {"no", MB_YESNOCANCEL, IDNO},
      {"cancel", MB_YESNOCANCEL, IDCANCEL},
      {"ok", MB_OKCANCEL, IDOK},
      {"cancel", MB_OKCANCEL, IDCANCEL},
      {"cancel", MB_RETRYCANCEL, IDCANCEL},
      {"yes", MB_OK | MB_ICONSTOP, IDOK},           // not offered: the default
      {"cancel", MB_YESNO, IDYES},                  // not offered: the default
      {"ok", MB_YESNO | MB_DEFBUTTON2, IDNO},       // not offered: the default
      {"stderr", MB_OK, IDOK},
      {"stderr", MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {"stderr", MB_RETRYCANCEL, IDRETRY},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.setting << " type 0x" << std::hex << c.type);
    vlmr_test::set_env("VELMORA_MESSAGE_BOX", c.setting);
    testing::internal::CaptureStderr();
    const int answer = MessageBoxA(nullptr, "Run in fullscreen?", "Question", c.type);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(said, "Question: Run in fullscreen?\n");
  }
}

#ifndef _WIN32
// Headless, nobody can press a button: with the setting unset a box answers
// with its default button; a setting that names no answer is reported and
// the box is shown (answered the same way here).
TEST_F(TutorialCalls, HeadlessBoxAnswersItsDefaultButton) {
  const struct {
    const char* setting;
    UINT type;
    int answer;
  } cases[] = {
      {nullptr, MB_OK, IDOK},
      {nullptr, MB_YESNO, IDYES},
      {nullptr, MB_YESNO | MB_DEFBUTTON2, IDNO},
      {nullptr, MB_OKCANCEL | MB_DEFBUTTON3, IDOK},  // no third button: the first
      {"maybe", MB_YESNOCANCEL | MB_DEFBUTTON2, IDNO},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.setting ? c.setting : "unset") << " type 0x" << std::hex
                                    << c.type);
    if (c.setting) vlmr_test::set_env("VELMORA_MESSAGE_BOX", c.setting);
    else unsetenv("VELMORA_MESSAGE_BOX");
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxA(nullptr, "text", "Caption", c.type), c.answer);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Caption: text\n"), std::string::npos) << said;
    if (c.setting) {
      EXPECT_NE(said.find("VELMORA_MESSAGE_BOX: 'maybe'"), std::string::npos) << said;
    }
  }
}

// The headless virtual screen takes the mode asked for and gives back the
// one it started with; what it cannot show is refused as Win32 refuses it.
TEST_F(TutorialCalls, HeadlessScreenTakesTheDisplayModeAskedFor) {
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  DEVMODEA mode{};
  mode.dmSize = sizeof mode;
  mode.dmPelsWidth = 640;
  mode.dmPelsHeight = 480;
  mode.dmBitsPerPel = 16;
  mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
  EXPECT_EQ(ChangeDisplaySettingsA(&mode, CDS_TEST), DISP_CHANGE_SUCCESSFUL);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), width);  // a test changes nothing

  EXPECT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 480);
  DEVMODEA current{};
  current.dmSize = sizeof current;
  ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &current));
  EXPECT_EQ(current.dmPelsWidth, 640u);
  EXPECT_EQ(current.dmPelsHeight, 480u);

  // A second change keeps the mode to go back to: the first one's.
  mode.dmPelsWidth = 800;
  mode.dmPelsHeight = 600;
  EXPECT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
  EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), width);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), height);

  const struct {
    DWORD bits, width, flags;
    LONG result;
  } refused[] = {
      {8, 640, CDS_FULLSCREEN, DISP_CHANGE_BADMODE},
      {32, 0, CDS_FULLSCREEN, DISP_CHANGE_BADMODE},
      {32, 99999, CDS_FULLSCREEN, DISP_CHANGE_BADMODE},
      {32, 640, CDS_FULLSCREEN | CDS_UPDATEREGISTRY, DISP_CHANGE_BADFLAGS},
      {32, 640, 0x40000000, DISP_CHANGE_BADFLAGS},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(testing::Message() << r.bits << " bits, " << r.width << " wide, flags " << r.flags);
    mode.dmBitsPerPel = r.bits;
    mode.dmPelsWidth = r.width;
    EXPECT_EQ(ChangeDisplaySettingsA(&mode, r.flags), r.result);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), width);
  }
}
#endif

// auxDIBImageLoad: any BMP the platform reads, as packed RGB rows, bottom
// row first; null for a file that is missing or not a picture.
TEST_F(TutorialCalls, GlauxLoadsBitmapsAsRgbRowsBottomFirst) {
  const std::string dir = vlmr_test::make_temp_dir("velmora-glaux");
  vlmr_test::Picture picture{3, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0x102030, 0x405060, 0xFFFFFF}};
  for (int bpp : {24, 32, 8}) {
    SCOPED_TRACE(testing::Message() << bpp << " bits per pixel");
    const std::string path = dir + "/picture" + std::to_string(bpp) + ".bmp";
    std::vector<uint32_t> table;
    if (bpp == 8) table = picture.pixels;
    vlmr_test::write_bmp(path, picture, bpp, table);
    AUX_RGBImageRec* image = auxDIBImageLoad(path.c_str());
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->sizeX, 3);
    ASSERT_EQ(image->sizeY, 2);
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 3; ++x) {
        const uint32_t rgb = picture.at(x, 1 - y);  // the data's first row is the bottom one
        const unsigned char* p = image->data + (y * 3 + x) * 3;
        EXPECT_EQ(p[0], (rgb >> 16) & 0xFF) << x << "," << y;
        EXPECT_EQ(p[1], (rgb >> 8) & 0xFF) << x << "," << y;
        EXPECT_EQ(p[2], rgb & 0xFF) << x << "," << y;
      }
    }
    free(image->data);
    free(image);
  }
  EXPECT_EQ(auxDIBImageLoad((dir + "/missing.bmp").c_str()), nullptr);
  const std::string text = dir + "/not_a_picture.bmp";
  if (FILE* f = std::fopen(text.c_str(), "wb")) {
    std::fputs("BM but nothing more", f);
    std::fclose(f);
  }
  EXPECT_EQ(auxDIBImageLoad(text.c_str()), nullptr);
  EXPECT_EQ(auxDIBImageLoad(nullptr), nullptr);
}

}  // namespace
