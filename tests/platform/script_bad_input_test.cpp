// Bad input to the driving script: counts beyond what one frame can play or
// one process can hold, script files that are not regular files, and whole
// runs with huge sizes and drags, stop signals and the GL error check.
#include "driven_run.h"
#include "gl_window.h"
#include "png_read.h"
#include "script.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace vlmr {
namespace {

namespace fs = std::filesystem;

std::string parse_error(const std::string& text) {
  std::istringstream in(text);
  std::string error;
  auto actions = parse_script(in, "run.txt", error);
  return actions ? "accepted" : error;
}

TEST(ScriptLimits, CountsBeyondTheirLimitsNameFileAndLine) {
  const struct {
    const char* line;
    const char* error;
  } cases[] = {
      {"2 drag left 0 0 100 100 2000000000", "run.txt:2: steps must be at most 10000"},
      {"2 drag left 0 0 100 100 10001", "run.txt:2: steps must be at most 10000"},
      {"2 resize 100000 100000", "run.txt:2: width and height must be at most 32767"},
      {"2 resize 640 32768", "run.txt:2: width and height must be at most 32767"},
      {"100000001 close", "run.txt:2: frame 100000001 is beyond the last frame (100000000)"},
      {"9223372036854775807 close",
       "run.txt:2: frame 9223372036854775807 is beyond the last frame (100000000)"},
      {"2 mouse move 40000 1", "run.txt:2: x: 40000 is out of range (-32768 to 32767)"},
      {"2 mouse down left 1 -32769", "run.txt:2: y: -32769 is out of range (-32768 to 32767)"},
      {"2 drag right 0 0 99999 5", "run.txt:2: x2: 99999 is out of range (-32768 to 32767)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(parse_error(std::string("1 close\n") + c.line + "\n"), c.error);
  }
}

TEST(ScriptLimits, TheLimitsThemselvesAreAccepted) {
  for (const char* line : {"100000000 close", "1 drag left -32768 -32768 32767 32767 10000",
                           "1 resize 32767 32767", "1 mouse move -32768 32767"}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(parse_error(line), "accepted");
  }
}

TEST(ScriptLimits, OverlongLinesAndScriptsAreRefused) {
  // A line is read only as far as its limit: a gigabyte without a newline
  // costs no more than a long line.
  const std::string long_line = "3 screenshot " + std::string(5000, 'a') + ".png\n";
  EXPECT_EQ(parse_error("1 close\n\n" + long_line),
            "run.txt:3: line longer than 4096 characters");
  EXPECT_EQ(parse_error("1 screenshot " + std::string(4096 - 13 - 4, 'b') + ".png"), "accepted");

  std::string many;
  for (int i = 0; i < ScriptLimits::kMaxLines; ++i) many += "#\n";
  EXPECT_EQ(parse_error(many), "accepted");
  EXPECT_EQ(parse_error(many + "1 close\n"), "run.txt:1000001: more than 1000000 lines");
}

// ---------------------------------------------------------- script files

class ScriptFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vlmr_script_file_" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  std::string write(const std::string& name, const std::string& text) const {
    std::ofstream(path(name)) << text;
    return path(name);
  }
  static std::string read_error(const std::string& file) {
    std::string error;
    auto actions = read_script_file(file, error);
    return actions ? "accepted " + std::to_string(actions->size()) : error;
  }
  fs::path dir_;
};

TEST_F(ScriptFile, OnlyRegularFilesAreRead) {
  const std::string fifo = path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::string file;
    std::string error;
  } cases[] = {
      {write("good.txt", "1 close\n2 key down A\n"), "accepted 2"},
      {path("missing.txt"), path("missing.txt") + ": cannot open: No such file or directory"},
      {dir_.string(), dir_.string() + ": cannot open: Is a directory"},
      // A FIFO with no writer is refused at once rather than waited on.
      {fifo, fifo + ": cannot open: not a regular file"},
      {"/dev/zero", "/dev/zero: cannot open: not a regular file"},
      {write("bad.txt", "1 close\n2 resize 0 1\n"),
       path("bad.txt") + ":2: width and height must be 1 or more"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(read_error(c.file), c.error);
  }
}

TEST_F(ScriptFile, AnUnreadableFileIsRefusedLikeAMissingOne) {
  const std::string file = write("locked.txt", "1 close\n");
  ASSERT_EQ(chmod(file.c_str(), 0), 0);
  ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
  // Root reads any file: the check runs as an ordinary user (nobody) in a
  // child process when the tests run as root.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) std::_Exit(5);
        std::fprintf(stderr, "%s\n", read_error(file).c_str());
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "locked\\.txt: cannot open: Permission denied");
}

// ------------------------------------------------------------ whole runs

// A program's frame loop on a 200 by 150 window (client 194 by 128): takes
// every waiting message, counts the mouse moves it got, draws and presents,
// until it quits (exit 0, the count on stderr) or has drawn max_frames
// (exit 6). Frame 2 makes a GL error when told to.
int g_moves = 0;

LRESULT run_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEMOVE:
      ++g_moves;
      return 0;
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

[[noreturn]] void run_program(long max_frames, bool gl_error_at_2 = false) {
  vlmr_test::GlWindow window(run_proc, 200, 150, "VlmrBadInputRun");
  if (!window.ok()) std::exit(4);
  for (;;) {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) {
        std::fprintf(stderr, "quit after frame %ld with %d moves\n", VlmrFrameCount(), g_moves);
        std::exit(0);
      }
      DispatchMessageA(&m);
    }
    if (VlmrFrameCount() >= max_frames) std::exit(6);
    glClearColor(0.2f, 0.4f, 0.6f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (gl_error_at_2 && VlmrFrameCount() == 1) glEnable(0x7FFF);  // not a capability
    SwapBuffers(window.dc);
  }
}

class BadInputRun : public vlmr_test::DrivenRun {
 protected:
  BadInputRun() : DrivenRun("VLMR_BAD_INPUT_DIR", "vlmr_bad_input_") {}
};

TEST_F(BadInputRun, HugeResizeIsHeldToTheScreenAndItsScreenshotWritten) {
  setenv("VELMORA_SCRIPT",
         write("run.txt", "1 resize 32767 32767\n2 screenshot " + file("big.png") +
                              "\n3 close\n").c_str(),
         1);
  EXPECT_EXIT(run_program(20), ::testing::ExitedWithCode(0), "screenshot written to .*big\\.png");
  auto image = test::read_png(file("big.png"));
  ASSERT_TRUE(image.has_value());
  // The headless screen is 1024x768: the client area covers it, no more.
  EXPECT_EQ(image->width, 1024);
  EXPECT_EQ(image->height, 768);
}

TEST_F(BadInputRun, LongestDragEndsWithinItsFrameAsOneMergedMove) {
  setenv("VELMORA_SCRIPT", write("run.txt", "1 drag left 0 0 190 120 10000\n2 close\n").c_str(),
         1);
  // Down, one merged move, up, then the close: all taken after frame 2.
  EXPECT_EXIT(run_program(20), ::testing::ExitedWithCode(0), "quit after frame 2 with 1 moves");
}

TEST_F(BadInputRun, BadScriptsStopTheProgramNamingFileAndLine) {
  const std::string fifo = file("fifo");
  // Each death-test child runs this again in the same folder.
  ASSERT_TRUE(mkfifo(fifo.c_str(), 0600) == 0 || errno == EEXIST);
  const struct {
    std::string script;
    const char* message;
  } cases[] = {
      {write("steps.txt", "1 drag left 0 0 10 10 2000000000\n"),
       "VELMORA_SCRIPT: .*steps\\.txt:1: steps must be at most 10000"},
      {write("size.txt", "# huge\n1 resize 100000 100000\n"),
       "VELMORA_SCRIPT: .*size\\.txt:2: width and height must be at most 32767"},
      {dir_.string(), "VELMORA_SCRIPT: .*: cannot open: Is a directory"},
      {fifo, "VELMORA_SCRIPT: .*fifo: cannot open: not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    setenv("VELMORA_SCRIPT", c.script.c_str(), 1);
    EXPECT_EXIT(run_program(20), ::testing::ExitedWithCode(2), c.message);
  }
}

// SIGINT and SIGTERM close the window as its close button does: the program
// leaves its loop normally and its last frame is still written.
TEST_F(BadInputRun, StopSignalsCloseTheWindowAndTheScreenshotIsWritten) {
  for (int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(sig);
    setenv("VELMORA_SCRIPT", write("run.txt", "").c_str(), 1);
    setenv("VELMORA_SCREENSHOT", file("last.png").c_str(), 1);
    fs::remove(file("last.png"));
    // The signal arrives while frame 3 is drawn; the window closes with it.
    EXPECT_EXIT(
        {
          vlmr_test::GlWindow window(run_proc, 200, 150, "VlmrSignalRun");
          if (!window.ok()) std::exit(4);
          for (long frame = 1; frame <= 1000; ++frame) {
            MSG m;
            while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
              if (m.message == WM_QUIT) {
                std::fprintf(stderr, "quit after frame %ld\n", VlmrFrameCount());
                std::exit(0);
              }
              DispatchMessageA(&m);
            }
            glClear(GL_COLOR_BUFFER_BIT);
            if (frame == 3) raise(sig);
            SwapBuffers(window.dc);
          }
          std::exit(6);
        },
        ::testing::ExitedWithCode(0), "quit after frame 3(.|\n)*screenshot written to .*last\\.png");
    EXPECT_TRUE(fs::exists(file("last.png")));
  }
}

TEST_F(BadInputRun, GlCheckTurnsAGlErrorIntoAFailureNamingTheFrame) {
  setenv("VELMORA_GL_CHECK", "1", 1);
  EXPECT_EXIT(run_program(5, true), ::testing::ExitedWithCode(3),
              "VELMORA_GL_CHECK: frame 2: GL_INVALID_ENUM \\(0x0500\\)");
  // Without an error the run goes on to its last frame.
  EXPECT_EXIT(run_program(5), ::testing::ExitedWithCode(6), "");
}

}  // namespace
}  // namespace vlmr
