// The application shell on a real (headless) window: the window procedure's
// message table, the pump, the projections, the mouse camera, free look, the
// frame-rate title and the orbit view (the fatal exits: shell_exit_test.cpp).
#include "Velmora.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

using namespace Velmora;

namespace {

// One library window per process: made by the first test that needs it.
void ensure_window() {
  // Returns early while the window from an earlier test still exists, so every test in the process
  // shares one window, one rendering context and one set of library globals.
  if (HWINDOW && IsWindow(HWINDOW)) return;
  // The last argument 0 keeps a VELMORA_PLATFORM already set in the environment, so the headless
  // backend is only the default.
  setenv("VELMORA_PLATFORM", "headless", 0);
  OGLWINDOWSETTING(ARROW, "", GENERIC, "");
  CREATEOGLWINDOW("Prova", 800, 600, 32, false);
  // The 1000 is the far plane that PerspectiveProjection checks (near 0.1, far 1000); the four
  // zeros are the clear colour, alpha first.
  OPENGL_INIT(1000, 0, 0, 0, 0);
}

// PM_REMOVE takes every queued message, and all but WM_PAINT are dropped, so input or timer
// messages left by one test cannot reach the window procedure in the next. WM_PAINT is dispatched
// because in Win32 it stays pending until the window's region is validated.
void drain() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message != WM_PAINT) continue;
    DispatchMessageA(&m);
  }
}

// ensure_window keeps the globals from test to test, so each input value the window procedure
// reads or writes is set back to zero here, and any mouse capture is released.
void reset_input() {
  for (auto& k : SETKEY) k = 0;
  LEFTMOUSEDOWN = LEFTMOUSEDOWN2 = RIGHTMOUSEDOWN = RIGHTMOUSEDOWN2 = false;
  XROT = YROT = XROT2 = YROT2 = DEPTH = DEPTH2 = 0;
  XCOORD = YCOORD = ZCOORD = SETMX = SETMY = SETOMX = SETOMY = 0;
  MOUSEFREE = false;
  MSPEED = 0;
  ReleaseCapture();
}

// Packs x into the low word and y into the high word, as mouse and size messages carry them. The
// WORD casts keep a negative value as its 16-bit pattern, so -2 becomes 65534.
LPARAM at(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

class Shell : public ::testing::Test {
 protected:
  // Draining comes before the reset, so nothing dispatched while draining can change the values a
  // test starts from.
  void SetUp() override {
    ensure_window();
    ASSERT_TRUE(ACTIVE);
    drain();
    reset_input();
  }
};

TEST_F(Shell, WindowIsCreatedAsTheProgramsExpect) {
  EXPECT_NE(HWINDOW, nullptr);
  EXPECT_NE(DCWINDOW, nullptr);
  EXPECT_NE(RCWINDOW, nullptr);
  // The first WM_SIZE replaced the outer size with the client size.
  EXPECT_EQ(WIDTH, 794);
  EXPECT_EQ(HEIGHT, 578);
  char title[64];
  GetWindowTextA(HWINDOW, title, sizeof title);
  EXPECT_STREQ(title, "Prova");
  RECT r;
  GetWindowRect(HWINDOW, &r);
  // The outer rectangle sits at the screen origin with the 800 by 600 size passed to
  // CREATEOGLWINDOW.
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 800);
  EXPECT_EQ(r.bottom, 600);
  EXPECT_EQ(HSTATUS, nullptr);
  WNDCLASSEXA cls{};
  ASSERT_TRUE(GetClassInfoExA(GetModuleHandleA(nullptr), "GLWindow", &cls));
  EXPECT_EQ(cls.lpfnWndProc, GLWNDPROC);
  EXPECT_EQ(cls.style, CS_VREDRAW | CS_HREDRAW);
  EXPECT_EQ(cls.hCursor, LoadCursorA(nullptr, IDC_ARROW));
  EXPECT_EQ(cls.hIcon, LoadIconA(nullptr, IDI_APPLICATION));
  EXPECT_EQ(cls.hbrBackground, GetSysColorBrush(COLOR_BTNFACE));
  // cls is reused, and GetClassInfoExA overwrites it, so the checks below see only the IMAGEBUTTON
  // class.
  ASSERT_TRUE(GetClassInfoExA(GetModuleHandleA(nullptr), "IMAGEBUTTON", &cls));
  EXPECT_EQ(cls.lpfnWndProc, HOVERBUTTONHANDLER);
  EXPECT_EQ(cls.hbrBackground, GetStockObject(NULL_BRUSH));
  EXPECT_EQ(FORCEFPS, 1);
  // These are the defaults the frame-rate tests start from: a rate is frames * 1000 / 5000.
  EXPECT_EQ(ADDINTERVALFPS, 5000);
  EXPECT_EQ(GL_MIN_FILTER, GL_LINEAR);
  EXPECT_FLOAT_EQ(AMBIENTLIGHT[0], 0.5f);
  EXPECT_EQ(OBJNULL, 0u);  // made before any context existed
  EXPECT_NE(glGetString(GL_VERSION), nullptr);
  GLint stencil = 0;
  glGetIntegerv(GL_STENCIL_BITS, &stencil);
  EXPECT_GE(stencil, 8);
}

// One row of the message table: the message and its parameters sent straight to GLWNDPROC, the
// value it must return, and a check run right after on the globals it should have changed.
struct MessageCase {
  const char* name;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
  LRESULT result;
  void (*check)();
};

TEST_F(Shell, MessageTable) {
  // The rows run in order and share state: key up sees the key that key down stored, and each
  // release row sees the capture and coordinates that its press left.
  const MessageCase cases[] = {
      {"key down records the key", WM_KEYDOWN, 'W', 0, 0,
       [] { EXPECT_EQ(SETKEY['W'], -1); EXPECT_TRUE(SETGLKEY('W')); EXPECT_FALSE(SETGLKEY('w')); }},
      {"key up clears it and ends free look", WM_KEYUP, 'W', 0, 0,
       [] { EXPECT_EQ(SETKEY['W'], 0); EXPECT_FALSE(MOUSEFREE); }},
      {"left press", WM_LBUTTONDOWN, MK_LBUTTON, at(120, 80), 0,
       [] {
         EXPECT_TRUE(LEFTMOUSEDOWN); EXPECT_TRUE(LEFTMOUSEDOWN2);
         EXPECT_EQ(XCOORD, 120); EXPECT_EQ(YCOORD, 80); EXPECT_EQ(SETMX, 120); EXPECT_EQ(SETMY, 80);
         EXPECT_EQ(GetCapture(), HWINDOW);
       }},
      {"left release", WM_LBUTTONUP, 0, at(130, 90), 0,
       [] {
         EXPECT_FALSE(LEFTMOUSEDOWN); EXPECT_EQ(XCOORD, 0); EXPECT_EQ(SETMX, 0);
         EXPECT_EQ(GetCapture(), nullptr);
       }},
      {"right press", WM_RBUTTONDOWN, MK_RBUTTON, at(10, 300), 0,
       [] { EXPECT_TRUE(RIGHTMOUSEDOWN); EXPECT_EQ(ZCOORD, 300); EXPECT_EQ(GetCapture(), HWINDOW); }},
      {"right release keeps the reference", WM_RBUTTONUP, 0, at(10, 310), 0,
       [] { EXPECT_FALSE(RIGHTMOUSEDOWN); EXPECT_EQ(ZCOORD, 300); EXPECT_EQ(GetCapture(), nullptr); }},
      {"move records the position", WM_MOUSEMOVE, 0, at(33, 44), 0,
       [] { EXPECT_EQ(SETOMX, 33); EXPECT_EQ(SETOMY, 44); }},
      {"move left of the window arrives unsigned", WM_MOUSEMOVE, 0, at(-2, 5), 0,
       [] { EXPECT_EQ(SETOMX, 65534); }},
      {"command without a hook", WM_COMMAND, 5, 0, 0, [] {}},
      {"size", WM_SIZE, 0, at(640, 480), 0, [] { EXPECT_EQ(WIDTH, 640); EXPECT_EQ(HEIGHT, 480); }},
      {"an unhandled key message changes nothing", WM_SYSKEYDOWN, 'A', 0, 0,
       [] { EXPECT_EQ(SETKEY['A'], 0); }},
  };
  for (const MessageCase& c : cases) {
    // Names the row in any failure reported inside it.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GLWNDPROC(HWINDOW, c.message, c.wparam, c.lparam), c.result);
    c.check();
  }
  // The size row left WIDTH and HEIGHT at 640 by 480; the shared window's client size is put back
  // for later tests.
  GLWNDPROC(HWINDOW, WM_SIZE, 0, at(794, 578));
}

TEST_F(Shell, EscapeClearsActiveWithoutRecordingTheKey) {
  EXPECT_EQ(GLWNDPROC(HWINDOW, WM_KEYDOWN, VK_ESCAPE, 0), 0);
  EXPECT_FALSE(ACTIVE);
  EXPECT_EQ(SETKEY[VK_ESCAPE], 0);
  EXPECT_TRUE(IsWindow(HWINDOW));  // destroyed later by the program's shutdown
  MSG m;
  // Only WM_QUIT is peeked and removed, so the quit message cannot end a later test's pump.
  EXPECT_TRUE(PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  GLWNDPROC(HWINDOW, WM_CREATE, 0, 0);  // alive again for the next tests
}

TEST_F(Shell, OneMessagePerPump) {
  PostMessageA(HWINDOW, WM_KEYDOWN, 'A', 0);
  PostMessageA(HWINDOW, WM_KEYDOWN, VK_LEFT, 0);
  PostMessageA(HWINDOW, WM_KEYDOWN, VK_RIGHT, 0);
  // Each SETGLMSG call takes and dispatches a single message into MSG_, so three posted key downs
  // need three calls, checked one at a time.
  SETGLMSG();
  EXPECT_EQ(MSG_.message, WM_KEYDOWN);
  EXPECT_NE(SETKEY['A'], 0);
  EXPECT_EQ(SETKEY[VK_LEFT], 0);
  SETGLMSG();
  EXPECT_NE(SETKEY[VK_LEFT], 0);
  EXPECT_EQ(SETKEY[VK_RIGHT], 0);
  SETGLMSG();
  EXPECT_NE(SETKEY[VK_RIGHT], 0);
  SETGLMSG();  // the character 'a' that TranslateMessage posted behind the others
  // The character is lower case because no shift key is held; the arrow keys post no WM_CHAR.
  EXPECT_EQ(MSG_.message, WM_CHAR);
  EXPECT_EQ(MSG_.wParam, static_cast<WPARAM>('a'));
}

TEST_F(Shell, DragsTurnAndMoveTheCamera) {
  MSPEED = 2;
  GLWNDPROC(HWINDOW, WM_LBUTTONDOWN, MK_LBUTTON, at(100, 100));
  // The turn is the movement times MSPEED halved, with the axes crossed: the 10-pixel vertical
  // move gives XROT 10 * 2 / 2 = 10, and the 4-pixel horizontal move gives YROT 4 * 2 / 2 = 4.
  GLWNDPROC(HWINDOW, WM_MOUSEMOVE, MK_LBUTTON, at(104, 110));
  EXPECT_FLOAT_EQ(XROT, 10);
  EXPECT_FLOAT_EQ(YROT, 4);
  EXPECT_FLOAT_EQ(XROT2, 10);
  EXPECT_FLOAT_EQ(YROT2, 4);
  EXPECT_EQ(XCOORD, 104);
  GLWNDPROC(HWINDOW, WM_LBUTTONUP, 0, at(104, 110));
  GLWNDPROC(HWINDOW, WM_RBUTTONDOWN, MK_RBUTTON, at(50, 200));
  // A right drag 20 pixels up at speed 2 ends with DEPTH 4, measured from the ZCOORD that the
  // press stored.
  GLWNDPROC(HWINDOW, WM_MOUSEMOVE, MK_RBUTTON, at(50, 180));
  EXPECT_FLOAT_EQ(DEPTH, 4);
  EXPECT_FLOAT_EQ(DEPTH2, 4);
  GLWNDPROC(HWINDOW, WM_RBUTTONUP, 0, at(50, 180));
  // Half-pixel steps: an odd movement turns by half a degree per unit speed.
  MSPEED = 1;
  GLWNDPROC(HWINDOW, WM_LBUTTONDOWN, MK_LBUTTON, at(0, 0));
  // No reset runs between the drags, so from (0, 0) to (3, 1) at speed 1 adds 1 / 2 = 0.5 to XROT
  // and 3 / 2 = 1.5 to YROT, on top of the 10 and 4 already there.
  GLWNDPROC(HWINDOW, WM_MOUSEMOVE, MK_LBUTTON, at(3, 1));
  EXPECT_FLOAT_EQ(XROT, 10.5f);
  EXPECT_FLOAT_EQ(YROT, 5.5f);
}

// reset_input left MSPEED at 0, so the rotation stays 0 while XCOORD and YCOORD still follow the
// cursor.
TEST_F(Shell, WithoutSpeedDragsOnlyMoveTheReferencePoints) {
  GLWNDPROC(HWINDOW, WM_LBUTTONDOWN, MK_LBUTTON, at(10, 10));
  GLWNDPROC(HWINDOW, WM_MOUSEMOVE, MK_LBUTTON, at(60, 90));
  EXPECT_EQ(XROT, 0);
  EXPECT_EQ(YROT, 0);
  EXPECT_EQ(XCOORD, 60);
  EXPECT_EQ(YCOORD, 90);
}

TEST_F(Shell, FreeLookTurnsByTheCursorOffsetAndRecentres) {
  MSPEED = 2;
  MOUSEFREE = true;
  // Half the client size, in screen coordinates; the window sits at the screen origin.
  const int cx = WIDTH / 2, cy = HEIGHT / 2;
  SetCursorPos(cx + 50, cy);
  // SetCursorPos may queue a move of its own; draining drops it, so the only move the procedure
  // sees is the one sent by hand.
  drain();
  GLWNDPROC(HWINDOW, WM_MOUSEMOVE, 0, at(cx + 50, cy));
  // A 50-pixel offset to the right at speed 2 turns XROT by 1, and the cursor is put back at (cx,
  // cy).
  EXPECT_FLOAT_EQ(XROT, 1);
  EXPECT_FLOAT_EQ(YROT, 0);
  POINT p;
  GetCursorPos(&p);
  EXPECT_EQ(p.x, cx);
  EXPECT_EQ(p.y, cy);
  // Far below the centre, again and again (the cursor stops at the screen's
  // edge): YROT would pass 60 and stays there.
  for (int i = 0; i < 10; ++i) {
    SetCursorPos(cx, cy + 5000);
    GLWNDPROC(HWINDOW, WM_MOUSEMOVE, 0, at(cx, cy));
  }
  EXPECT_FLOAT_EQ(YROT, 60);
  EXPECT_FLOAT_EQ(YROT2, 60);
  // Releasing any key, here 'Q', ends free look, as the key-up row of the message table also
  // shows.
  GLWNDPROC(HWINDOW, WM_KEYUP, 'Q', 0);
  EXPECT_FALSE(MOUSEFREE);
}

TEST_F(Shell, FrameRateTickShowsTheRateInTheTitle) {
  struct Case {
    int32_t frames, force, addforce;
    const char* title;
    int32_t force_after;
  };
  // With ADDFORCEFPS 50, a rate of 60 sets FORCEFPS to 0 and a rate of 40 sets it to 2; with
  // ADDFORCEFPS 0 it is left alone. 1250 frames in 5000 ms is 250 a second, shown as 500 with
  // FORCEFPS 2.
  const Case cases[] = {
      {300, 1, 0, "Prova - FPS [60]", 1},
      {0, 1, 0, "Prova - FPS [1]", 1},
      {300, 1, 50, "Prova - FPS [60]", 0},
      {200, 1, 50, "Prova - FPS [40]", 2},
      {2, 1, 0, "Prova - FPS [1]", 1},  // 0.4 rounds to 0, then shown as 1
      {25, 1, 0, "Prova - FPS [5]", 1},
      {12, 1, 0, "Prova - FPS [2]", 1},  // 2.4
      {1250, 2, 0, "Prova - FPS [500]", 2},
  };
  VIEWFPS = true;
  for (const Case& c : cases) {
    FPSCOUNT = c.frames;
    FORCEFPS = c.force;
    ADDFORCEFPS = c.addforce;
    GLWNDPROC(HWINDOW, WM_TIMER, FPS_TIMER, 0);
    char title[64];
    GetWindowTextA(HWINDOW, title, sizeof title);
    EXPECT_STREQ(title, c.title);
    EXPECT_EQ(FPSCOUNT, 0);
    EXPECT_EQ(FORCEFPS, c.force_after) << c.frames;
    // FPSCOUNTSTR holds only the number: the title minus its 13-character prefix "Prova - FPS ["
    // and the closing bracket.
    EXPECT_EQ(FPSCOUNTSTR, std::string(c.title).substr(13, std::string(c.title).size() - 14));
  }
  // Another timer, or the switch off, changes nothing.
  FPSCOUNT = 300;
  GLWNDPROC(HWINDOW, WM_TIMER, 2, 0);
  VIEWFPS = false;
  GLWNDPROC(HWINDOW, WM_TIMER, FPS_TIMER, 0);
  EXPECT_EQ(FPSCOUNT, 300);
  // Puts back the defaults and the plain title, because the window and its globals outlive this
  // test.
  FORCEFPS = 1;
  ADDFORCEFPS = 0;
  FPSCOUNT = 0;
  SetWindowTextA(HWINDOW, "Prova");
}

TEST_F(Shell, HalvesRoundToEven) {
  VIEWFPS = true;
  for (auto [frames, shown] : {std::pair{25, 5}, std::pair{35, 7}, std::pair{37, 7}, std::pair{38, 8}}) {
    // frames * 1000 / 5000: 5.0, 7.0, 7.4, 7.6; and half cases below.
    FPSCOUNT = frames;
    GLWNDPROC(HWINDOW, WM_TIMER, FPS_TIMER, 0);
    EXPECT_EQ(FPSCOUNTSTR, std::to_string(shown));
  }
  ADDINTERVALFPS = 2000;
  for (auto [frames, shown] : {std::pair{5, 2}, std::pair{7, 4}}) {  // 2.5 -> 2, 3.5 -> 4
    FPSCOUNT = frames;
    GLWNDPROC(HWINDOW, WM_TIMER, FPS_TIMER, 0);
    EXPECT_EQ(FPSCOUNTSTR, std::to_string(shown));
  }
  ADDINTERVALFPS = 5000;
  VIEWFPS = false;
  SetWindowTextA(HWINDOW, "Prova");
}

// Frames are counted by the pump only while VIEWFPS is set: two calls before it leave FPSCOUNT at
// 0, and three after it make 3.
TEST_F(Shell, CountingStartsOnlyWithTheSwitch) {
  FPSCOUNT = 0;
  FPSCOUNTSTR.clear();
  SETGLMSG();
  SETGLMSG();
  EXPECT_EQ(FPSCOUNT, 0);
  VIEWFPS = true;
  ADDINTERVALFPS = 50;
  SETGLMSG();
  SETGLMSG();
  SETGLMSG();
  EXPECT_EQ(FPSCOUNT, 3);
  // The 80 ms sleep outlasts the 50 ms interval set above, so a timer message is waiting when the
  // pump runs again.
  Sleep(80);
  // The timer message arrives through the pump and turns the count into a rate.
  for (int i = 0; i < 5 && FPSCOUNTSTR.empty(); ++i) SETGLMSG();
  EXPECT_FALSE(FPSCOUNTSTR.empty());
  char title[64];
  GetWindowTextA(HWINDOW, title, sizeof title);
  // rfind from position 0 matches only at the start, so this checks the prefix whatever rate
  // follows it.
  EXPECT_EQ(std::string(title).rfind("Prova - FPS [", 0), 0u);
  VIEWFPS = false;
  SETGLMSG();
  ADDINTERVALFPS = 5000;
  SetWindowTextA(HWINDOW, "Prova");
  FPSCOUNTSTR.clear();
}

// glGetFloatv returns the matrix column-major, so each expected array is written column by column.
// Every element is compared to within 1e-5, and a failure prints its index.
void expect_matrix(GLenum which, const float (&expected)[16]) {
  float m[16];
  glGetFloatv(which, m);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], expected[i], 1e-5) << i;
}

TEST_F(Shell, PerspectiveProjection) {
  WIDTH = 800;
  HEIGHT = 600;
  OPENGL_INIT(1000, 0, 0, 0, 0);
  // f is the cotangent of half a 45-degree field of view. The array below is the gluPerspective
  // matrix for aspect 800/600, near 0.1 and far 1000.
  const double f = 1 / std::tan(22.5 * M_PI / 180);
  const float n = 0.1f, far = 1000;
  const float p[16] = {static_cast<float>(f / (800.0 / 600.0)), 0, 0, 0, 0, static_cast<float>(f), 0, 0,
                       0, 0, (far + n) / (n - far), -1, 0, 0, 2 * far * n / (n - far), 0};
  expect_matrix(GL_PROJECTION_MATRIX, p);
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  expect_matrix(GL_MODELVIEW_MATRIX, identity);
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 800);
  EXPECT_EQ(viewport[3], 600);
  float clear[4], depth = 0;
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  glGetFloatv(GL_DEPTH_CLEAR_VALUE, &depth);
  EXPECT_EQ(clear[3], 0);
  EXPECT_EQ(depth, 1);
  float colour[4];
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_FLOAT_EQ(colour[3], 0.5f);
  GLint src, dst;
  glGetIntegerv(GL_BLEND_SRC, &src);
  glGetIntegerv(GL_BLEND_DST, &dst);
  EXPECT_EQ(src, GL_SRC_ALPHA);
  EXPECT_EQ(dst, GL_ONE);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_TRUE(glIsEnabled(GL_NORMALIZE));
  GLint func;
  glGetIntegerv(GL_DEPTH_FUNC, &func);
  EXPECT_EQ(func, GL_LEQUAL);
  OPENGL_INIT(1000, 0.25, 0.5, 0.75, 1.0);  // alpha first
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  EXPECT_FLOAT_EQ(clear[0], 0.5f);
  EXPECT_FLOAT_EQ(clear[2], 1.0f);
  EXPECT_FLOAT_EQ(clear[3], 0.25f);
}

TEST_F(Shell, OverlayProjectionAndOffsets) {
  struct Case {
    int w, h;
    float offx, offy, top;
  };
  // The y half-height of the overlay is 2 * HEIGHT / WIDTH: 1.5 for 800 by 600 and 8/3 for 600 by
  // 800. The x range stays fixed.
  const Case cases[] = {{800, 600, -2.05f, -1.45f, 1.5f}, {600, 800, -1.05f, -0.45f, 8.0f / 3}};
  for (const Case& c : cases) {
    WIDTH = c.w;
    HEIGHT = c.h;
    OPENGL_I2D(0, 0, 0, 0);
    EXPECT_FLOAT_EQ(OFFX, c.offx);
    EXPECT_FLOAT_EQ(OFFY, c.offy);
    // 0.5 = 2 / (right - left) with no translation puts x between -2 and 2, y between -top and
    // top, and -0.5 gives a depth range of 4.
    const float p[16] = {0.5f, 0, 0, 0, 0, 1 / c.top, 0, 0, 0, 0, -0.5f, 0, 0, 0, 0, 1};
    expect_matrix(GL_PROJECTION_MATRIX, p);
  }
  WIDTH = 794;
  HEIGHT = 578;
}

TEST_F(Shell, MinimisedWindowKeepsTheLastSize) {
  WIDTH = 794;
  HEIGHT = 578;
  OPENGL_INIT(1000, 0, 0, 0, 0);
  // A minimised WM_SIZE carries a 0 by 0 size, so WIDTH drops to 0. The two setups below must keep
  // the last nonzero viewport and a projection without the infinities or NaNs that a zero size
  // would bring.
  GLWNDPROC(HWINDOW, WM_SIZE, SIZE_MINIMIZED, 0);
  ASSERT_EQ(WIDTH, 0);
  OPENGL_INIT(1000, 0, 0, 0, 0);
  OPENGL_I2D(0, 0, 0, 0);
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 794);
  EXPECT_EQ(viewport[3], 578);
  float m[16];
  glGetFloatv(GL_PROJECTION_MATRIX, m);
  for (float v : m) EXPECT_TRUE(std::isfinite(v));
  GLWNDPROC(HWINDOW, WM_SIZE, 0, at(794, 578));
}

TEST_F(Shell, OrbitViewModes) {
  struct Case {
    int32_t mode;
    TGLVERTEX my;
    float expected[16];  // column-major, with DEPTH 4, XROT 90, YROT 0
  };
  DEPTH = 4;
  XROT = 90;
  YROT = 0;
  // Each row starts from identity. With DEPTH 4, the mode picks the axis MY moves -4 along: z for
  // 0 and GL_MZ, y for GL_MX, x for GL_MY. The matrix carries the same -4 as its translation, with
  // a 90-degree turn.
  const Case cases[] = {
      {0, {0, 0, -4}, {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, -4, 1}},
      {GL_MX, {0, -4, 0}, {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, -4, 0, 1}},
      {GL_MY, {-4, 0, 0}, {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, -4, 0, 0, 1}},
      {GL_MZ, {0, 0, -4}, {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, -4, 1}},
  };
  glMatrixMode(GL_MODELVIEW);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    glLoadIdentity();
    SETGLMOUSEMOVE(c.mode, 2);
    EXPECT_EQ(MSPEED, 2);
    EXPECT_EQ(MY.X, c.my.X);
    EXPECT_EQ(MY.Y, c.my.Y);
    EXPECT_EQ(MY.Z, c.my.Z);
    expect_matrix(GL_MODELVIEW_MATRIX, c.expected);
  }
  // An unknown mode only sets the speed.
  glLoadIdentity();
  // MY still holds (0, 0, -4) from the GL_MZ row, and the model-view stays identity.
  SETGLMOUSEMOVE(5, 7);
  EXPECT_EQ(MSPEED, 7);
  EXPECT_EQ(MY.Y, 0);
  EXPECT_EQ(MY.Z, -4);
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  expect_matrix(GL_MODELVIEW_MATRIX, identity);
}

}  // namespace
