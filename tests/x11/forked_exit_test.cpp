// A process forked from a Velmora program after its window and context exist
// (GoogleTest's default death tests do exactly that) ends at once with its own
// exit code, by every route a program ends: exit(), THROWERROR, a second
// CREATEOGLWINDOW (which cannot register its class again), the run-time
// error exit. Only the parent made the GL objects and the driver's threads;
// the child must neither release them nor wait for them, and the parent goes
// on drawing afterwards. The program's own exit handlers still run in the
// child, those registered before the fork included. On both backends: X11 on the Xvfb server the X11
// tests share, headless on EGL.
#include "Velmora.h"
#include "child_process.h"
#include "probe_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include <unistd.h>

namespace vlmr_x11_test {
namespace {

using namespace Velmora;

struct Route {
  const char* name;
  std::function<void()> end;
  int code;
  const char* message;  // what stderr must hold ("" for nothing)
};

class ForkedExit : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    const std::string platform = GetParam();
    if (platform == "x11" && !xvfb().server.running())
      GTEST_SKIP() << "no X server: " << xvfb().error;
    // One window per process: CTest runs every test in a process of its own.
    if (HWINDOW == nullptr) {
      setenv("VELMORA_PLATFORM", platform.c_str(), 1);
      // The boxes are the backend's own: on X11 a child must not open a
      // dialog on the display connection it shares with its parent.
      unsetenv("VELMORA_MESSAGE_BOX");
      // The parent's screenshot at exit is the parent's: no child writes it.
      screenshot() = vlmr_test::make_temp_dir("velmora-forked") + "/last.png";
      setenv("VELMORA_SCREENSHOT", screenshot().c_str(), 1);
      CREATEOGLWINDOW("forked exit", 320, 240, 32, false);
      // A few frames, text included, so the driver's threads and the glyphs exist.
      INITTEXT(0.1f, 0, 0, 0);
      for (int i = 0; i < 3; ++i) draw_frame(0.0f, 0.0f, 1.0f);
    }
    if (platform != VlmrPlatformName()) GTEST_SKIP() << "this process runs the other backend";
    ASSERT_TRUE(ACTIVE);
  }

  // The window closes (and its screenshot is written) while the suite's X
  // server still runs: the server stops before the process's exit handlers.
  static void TearDownTestSuite() {
    if (HWINDOW != nullptr) DELETEOGLWINDOW();
  }

  static std::string& screenshot() {
    static std::string path;
    return path;
  }

  // Clears to a colour, draws a line of text and presents the frame.
  static void draw_frame(float r, float g, float b) {
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    PUTGLTEXT(0, 0, 1, "forked");
    SwapBuffers(DCWINDOW);
  }
};

// The program's own exit handler, registered in the parent before the fork:
// in any other process it writes the file named below.
pid_t g_handler_parent = 0;
std::string g_handler_mark;
void mark_child_exit() {
  if (getpid() != g_handler_parent) std::ofstream(g_handler_mark) << "ran\n";
}

TEST_P(ForkedExit, TheProgramsOwnHandlerRunsInTheChild) {
  g_handler_parent = getpid();
  const std::string dir = vlmr_test::make_temp_dir("velmora-forked-handler");
  g_handler_mark = dir + "/child-exit";
  ASSERT_EQ(std::atexit(mark_child_exit), 0);
  const vlmr_test::ChildResult r = vlmr_test::run_forked([] { std::exit(6); }, 30);
  ASSERT_FALSE(r.timed_out) << "the forked child hung on its way out";
  EXPECT_EQ(r.exit_code, 6) << r.err;
  std::ifstream mark(g_handler_mark);
  std::string line;
  EXPECT_TRUE(std::getline(mark, line) && line == "ran") << "the child's exit skipped the handler";
  std::remove(g_handler_mark.c_str());
  std::remove(dir.c_str());
}

TEST_P(ForkedExit, EveryRouteEndsTheChildAtOnceAndTheParentDrawsOn) {
  const Route routes[] = {
      {"exit", [] { std::exit(3); }, 3, ""},
      {"THROWERROR", [] { THROWERROR("finito"); }, 0, "Error: finito"},
      {"second CREATEOGLWINDOW", [] { CREATEOGLWINDOW("again", 320, 240, 32, false); }, 0,
       "Error: Errore di registro per la rispettiva applicazione!"},
      {"run-time error", [] { GLWNDPROC(nullptr, WM_KEYDOWN, 501, 0); }, 217,
       "Error: Range check error: index 501 outside 0..500"},
  };
  for (const Route& route : routes) {
    SCOPED_TRACE(route.name);
    const vlmr_test::ChildResult r = vlmr_test::run_forked(route.end, 30);
    ASSERT_FALSE(r.timed_out) << "the forked child hung on its way out";
    EXPECT_EQ(r.exit_code, route.code) << r.err;
    EXPECT_NE(r.err.find(route.message), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("screenshot"), std::string::npos) << r.err;
    EXPECT_NE(access(screenshot().c_str(), F_OK), 0) << "a child wrote the parent's screenshot";
  }
  // The children left the parent's context alone: it still draws and reads back.
  glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  unsigned char pixel[4] = {};
  glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  SwapBuffers(DCWINDOW);
  EXPECT_EQ(pixel[0], 255);
  EXPECT_EQ(pixel[2], 0);
}

// GoogleTest's own death test, in its default style (a plain fork).
TEST_P(ForkedExit, ADeathTestInTheDefaultStyleEnds) {
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(std::exit(4), testing::ExitedWithCode(4), "");
  EXPECT_EXIT(THROWERROR("fine"), testing::ExitedWithCode(0), "Error: fine");
}

INSTANTIATE_TEST_SUITE_P(Backends, ForkedExit, testing::Values("headless", "x11"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

}  // namespace
}  // namespace vlmr_x11_test
