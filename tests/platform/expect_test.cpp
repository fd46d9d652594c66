// Frame checks: `expect FILE [TOLERANCE]` lines as the script reader takes
// them, how two frames compare, and whole runs that check, fail, and write
// references.
#include "expect.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "driven_run.h"
#include "gl_window.h"
#include "png_read.h"
#include "script.h"

namespace vlmr {
namespace {

using drive::compare_frames;

// Each line is read as a one-line script named dir/run.txt, so a relative picture name comes out
// under dir/ and an absolute one stays as it is. Everything after the verb up to a last word that
// reads as a tolerance is the name, so "my shot.png" keeps its space and "2024.png" stays a name.
// The verb is matched in any case. A bare channel limit such as "0" keeps the other two fields as
// a missing tolerance leaves them: -1 and 0.1.
TEST(ExpectLine, ReadsFileAndTolerance) {
  const struct {
    const char* line;
    const char* path;
    Tolerance tolerance;
  } cases[] = {
      {"5 expect a.png", "dir/a.png", Tolerance{}},
      {"5 expect a.png 0", "dir/a.png", Tolerance{0, -1, 0.1}},
      {"5 expect my shot.png 16/40", "dir/my shot.png", Tolerance{16, 40, 0.1}},
      {"5 EXPECT a.png 4/0.5%", "dir/a.png", Tolerance{4, -1, 0.5}},
      {"5 expect a.png 255/100%", "dir/a.png", Tolerance{255, -1, 100}},
      {"5 expect /abs/a.png", "/abs/a.png", Tolerance{}},
      {"5 expect 2024.png", "dir/2024.png", Tolerance{}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::istringstream in(std::string(c.line) + "\n");
    std::string error;
    // The script's own path is what relative picture names are joined to, as the expected paths
    // show.
    auto actions = parse_script(in, "dir/run.txt", error);
    ASSERT_TRUE(actions) << error;
    ASSERT_EQ(actions->size(), 1u);
    EXPECT_EQ((*actions)[0].verb, ScriptVerb::Expect);
    EXPECT_EQ((*actions)[0].path, c.path);
    EXPECT_EQ((*actions)[0].tolerance, c.tolerance);
  }
}

// Each bad tolerance is refused with its text quoted. The channel limit stops at 255, and a
// percentage at 100. A slash needs a count or percentage after it, and a decimal point needs
// digits after it.
TEST(ExpectLine, BadLinesNameTheFault) {
  const struct {
    const char* line;
    const char* error;
  } cases[] = {
      {"5 expect", "run.txt:1: missing reference picture after 'expect'"},
      {"5 expect a.png 256", "run.txt:1: '256' is not a tolerance"},
      {"5 expect a.png 8/", "run.txt:1: '8/' is not a tolerance"},
      {"5 expect a.png 8/-3", "run.txt:1: '8/-3' is not a tolerance"},
      {"5 expect a.png 8/100.5%", "run.txt:1: '8/100.5%' is not a tolerance"},
      {"5 expect a.png 8/1.%", "run.txt:1: '8/1.%' is not a tolerance"},
      {"5 expect a.png 8x", "run.txt:1: '8x' is not a tolerance"},
  };
  for (const auto& c : cases) {
    std::istringstream in(std::string(c.line) + "\n");
    std::string error;
    EXPECT_FALSE(parse_script(in, "run.txt", error)) << c.line;
    // rfind with position 0 returns 0 only when the error begins with the expected text, so the
    // parser may add more after it.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.line << " gave: " << error;
  }
}

// A 10 by 10 grey frame, and a copy with some pixels changed by `by` in green.
std::vector<uint8_t> grey(int w, int h) { return std::vector<uint8_t>(size_t(w) * h * 4, 100); }

TEST(CompareFrames, CountsPixelsBeyondTheChannelTolerance) {
  const std::vector<uint8_t> frame = grey(10, 10);
  // Worked cases on a 10 by 10 frame: with Tolerance{8, 2, 0}, two changed pixels pass and a third
  // fails the pixel count. With {8, -1, 2.0}, two of 100 pixels is 2% and passes. With a channel
  // limit of 50, a change of exactly 50 is not beyond it, so nothing differs, though largest still
  // reports 50.
  const struct {
    std::vector<std::pair<int, int>> changed;  // (x, y)
    int by;
    Tolerance tolerance;
    long differing;
    int largest;
    int box[4];
    bool passed;
  } cases[] = {
      {{}, 0, Tolerance{}, 0, 0, {0, 0, -1, -1}, true},
      {{{3, 4}}, 8, Tolerance{}, 0, 8, {0, 0, -1, -1}, true},  // within the channel
      {{{3, 4}}, 9, Tolerance{}, 1, 9, {3, 4, 3, 4}, false},   // 0.1% of 100 is 0
      {{{3, 4}, {7, 1}}, 50, Tolerance{8, 2, 0}, 2, 50, {3, 1, 7, 4}, true},
      {{{3, 4}, {7, 1}, {0, 9}}, 50, Tolerance{8, 2, 0}, 3, 50, {0, 1, 7, 9}, false},
      {{{3, 4}, {7, 1}}, 50, Tolerance{8, -1, 2.0}, 2, 50, {3, 1, 7, 4}, true},
      {{{3, 4}, {7, 1}}, 50, Tolerance{50, 0, 0}, 0, 50, {0, 0, -1, -1}, true},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> reference = frame;
    // Offset (y * 10 + x) * 4 + 1 is the green byte of pixel (x, y) in a 10-wide RGBA frame. 100 +
    // 50 stays below 256.
    for (auto [x, y] : c.changed) reference[(y * 10 + x) * 4 + 1] += static_cast<uint8_t>(c.by);
    // No differing pixel gives the empty box (0,0)-(-1,-1). Otherwise the box spans the outermost
    // differing pixels, inclusive.
    const drive::Comparison r = compare_frames(frame.data(), reference.data(), 10, 10, c.tolerance);
    SCOPED_TRACE(::testing::Message() << c.changed.size() << " changed by " << c.by);
    EXPECT_EQ(r.differing, c.differing);
    EXPECT_EQ(r.largest, c.largest);
    EXPECT_EQ(r.left, c.box[0]);
    EXPECT_EQ(r.top, c.box[1]);
    EXPECT_EQ(r.right, c.box[2]);
    EXPECT_EQ(r.bottom, c.box[3]);
    EXPECT_EQ(r.passed, c.passed);
  }
  // Alpha is not compared: the window is opaque.
  std::vector<uint8_t> clear = frame;
  // Only the first pixel's alpha byte changes, and even a zero channel limit counts nothing.
  clear[3] = 0;
  EXPECT_EQ(compare_frames(frame.data(), clear.data(), 10, 10, Tolerance{0, 0, 0}).differing, 0);
}

// A trailing .png is replaced whatever its case, and a name without it simply gets the suffix
// appended.
TEST(CompareFrames, PicturesBesideTheReference) {
  EXPECT_EQ(drive::beside_reference("shots/one.png", ".diff.png"), "shots/one.diff.png");
  EXPECT_EQ(drive::beside_reference("shots/ONE.PNG", ".actual.png"), "shots/ONE.actual.png");
  EXPECT_EQ(drive::beside_reference("shots/one", ".diff.png"), "shots/one.diff.png");
}

// ------------------------------------------------------------- whole runs

// Runs `frames` frames on a 200 by 150 window (client 194 by 128): each is
// cleared to dark blue with a 10 by 10 yellow square whose left edge is at
// VLMR_TEST_SQUARE_X (20 unless set), its top at y = 98; then exits 0
// without closing the window.
[[noreturn]] void run_square_program(int frames) {
  vlmr_test::GlWindow window(DefWindowProcA, 200, 150, "VlmrExpectRun");
  // Exit code 4 marks a window that could not be made, apart from 0, 2 and the failed-check code
  // the tests expect.
  if (!window.ok()) std::exit(4);
  const char* x = std::getenv("VLMR_TEST_SQUARE_X");
  const int square_x = x ? std::atoi(x) : 20;
  for (int n = 1; n <= frames; ++n) {
    // Pending window messages are drained before each frame so the window keeps responding while
    // frames are drawn.
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    // The scissor test must be off for the first clear to cover the whole client area before the
    // square is cut out.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.1f, 0.1f, 0.4f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(square_x, 20, 10, 10);  // bottom-left origin: rows 98..107 from the top
    glClearColor(1, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    // Each swap is one presented frame, so the script's frame n is the n-th time this line runs.
    SwapBuffers(window.dc);
  }
  // The tests still see the failed-check code after this exit(0) when a check failed, so the
  // driver sets the status at exit.
  std::exit(0);
}

class ExpectRun : public vlmr_test::DrivenRun {
 protected:
  ExpectRun() : DrivenRun("VLMR_EXPECT_RUN_DIR", "vlmr_expect_") {}
  // Death-test children inherit the parent's environment, so both switches are cleared here so
  // they cannot carry into the next test.
  void TearDown() override {
    unsetenv("VELMORA_UPDATE_REFERENCES");
    unsetenv("VLMR_TEST_SQUARE_X");
    DrivenRun::TearDown();
  }

 public:
  using DrivenRun::write;
  bool exists(const std::string& name) const { return std::filesystem::exists(file(name)); }
};

// First the reference is written from frame 3, then the same drawing passes silently, then a moved
// square fails. Old square x 20..29 and new 50..59 do not overlap, so 100 + 100 = 200 pixels
// differ, boxed (20,98)-(59,107). Red 255 against the blue clear's 26 gives the largest
// difference, 229.
TEST_F(ExpectRun, UpdateThenPassThenFailWithPictures) {
  setenv("VELMORA_SCRIPT", write("run.txt", "# checks\n3 expect ref.png\n").c_str(), 1);
  setenv("VELMORA_UPDATE_REFERENCES", "1", 1);
  EXPECT_EXIT(run_square_program(5), ::testing::ExitedWithCode(0),
              "run\\.txt:2: frame 3: reference written to .*/ref\\.png \\(194x128\\)");
  ASSERT_TRUE(exists("ref.png"));
  // Without this the second run would rewrite the reference again instead of comparing against it.
  unsetenv("VELMORA_UPDATE_REFERENCES");

  EXPECT_EXIT(run_square_program(5), ::testing::ExitedWithCode(0), "^$");
  EXPECT_FALSE(exists("ref.actual.png"));

  // The square drawn 30 pixels to the right: its old and new places differ.
  setenv("VLMR_TEST_SQUARE_X", "50", 1);
  EXPECT_EXIT(run_square_program(5), ::testing::ExitedWithCode(drive::kExpectFailedExit),
              "run\\.txt:2: frame 3: 200 pixels differ by more than 8 \\(largest channel "
              "difference 229, within \\(20,98\\)-\\(59,107\\)\\); drawn: .*/ref\\.actual\\.png, "
              "difference: .*/ref\\.diff\\.png\n.*run\\.txt: 1 of 1 frame checks failed");
  auto actual = test::read_png(file("ref.actual.png"));
  auto diff = test::read_png(file("ref.diff.png"));
  ASSERT_TRUE(actual && diff);
  // Packs a pixel's red, green and blue into 0xRRGGBB, rows counted from the top.
  auto at = [](const test::PngImage& image, int x, int y) {
    const uint8_t* p = &image.rgba[(size_t(y) * image.width + x) * 4];
    return (p[0] << 16) | (p[1] << 8) | p[2];
  };
  EXPECT_EQ(at(*actual, 55, 100), 0xFFFF00);  // the square where it is now drawn
  // Pixels that differ are painted magenta in the difference picture, at both the old and the new
  // place.
  EXPECT_EQ(at(*diff, 25, 100), 0xFF00FF);    // its old place, and its new one: marked
  EXPECT_EQ(at(*diff, 55, 100), 0xFF00FF);
  const int faded = at(*diff, 100, 50);  // elsewhere: the frame, faded to grey
  // The lowest two bytes are blue and green; equal and at least 160 means a light grey, not the
  // dark blue frame.
  EXPECT_EQ(faded & 0xFF, (faded >> 8) & 0xFF);
  EXPECT_GE(faded & 0xFF, 160);
}

// The pictures a failed check leaves go once they no longer tell the truth:
// when the check passes again (here through a wider tolerance), and when the
// update switch takes the new picture as the reference. (Each death-test
// child runs the test again up to its statement, so each way is a test of its
// own.)
void fail_then(ExpectRun& run, bool update) {
  // The reference is written first, then the square moves to x = 50 so the next run fails and
  // leaves both pictures.
  setenv("VELMORA_SCRIPT", run.write("run.txt", "3 expect ref.png\n").c_str(), 1);
  setenv("VELMORA_UPDATE_REFERENCES", "1", 1);
  EXPECT_EXIT(run_square_program(5), ::testing::ExitedWithCode(0), "reference written");
  unsetenv("VELMORA_UPDATE_REFERENCES");
  setenv("VLMR_TEST_SQUARE_X", "50", 1);
  EXPECT_EXIT(run_square_program(5), ::testing::ExitedWithCode(drive::kExpectFailedExit),
              "1 of 1 frame checks failed");
  ASSERT_TRUE(run.exists("ref.actual.png") && run.exists("ref.diff.png"));
  if (update) {
    setenv("VELMORA_UPDATE_REFERENCES", "1", 1);
    EXPECT_EXIT(run_square_program(5), ::testing::ExitedWithCode(0), "reference written");
  } else {
    // A pixel count of 200 admits exactly the 200 differing pixels, so the same frame now passes.
    run.write("run.txt", "3 expect ref.png 8/200\n");
    EXPECT_EXIT(run_square_program(5), ::testing::ExitedWithCode(0), "^$");
  }
  EXPECT_FALSE(run.exists("ref.actual.png"));
  EXPECT_FALSE(run.exists("ref.diff.png"));
}

TEST_F(ExpectRun, FailurePicturesGoWhenTheCheckPassesAgain) { fail_then(*this, false); }
TEST_F(ExpectRun, FailurePicturesGoWhenTheReferenceIsRewritten) { fail_then(*this, true); }

TEST_F(ExpectRun, ReferencesThatCannotBeComparedFailTheCheck) {
  write("text.png", "not a picture\n");
  // Starts with the PNG signature but ends before any complete chunk.
  write("cut.png", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR");
  {
    // A valid picture whose 10 by 10 size cannot match the 194 by 128 frame.
    std::vector<uint8_t> small(10 * 10 * 4, 255);
    ASSERT_TRUE(VlmrWritePng(file("small.png").c_str(), small.data(), 10, 10));
  }
  // A directory under a picture's name, so opening it as a file fails.
  std::filesystem::create_directories(file("folder.png"));
  const struct {
    const char* reference;
    const char* message;
  } cases[] = {
      {"missing.png",
       "reference .*/missing\\.png: cannot open: No such file or directory "
       "\\(frame is 194x128\\); drawn: .*/missing\\.actual\\.png"},
      {"text.png", "reference .*/text\\.png: not a PNG file \\(frame is 194x128\\)"},
      {"cut.png", "reference .*/cut\\.png: damaged PNG data"},
      {"folder.png", "reference .*/folder\\.png: cannot open: not a regular file"},
      {"small.png",
       "reference .*/small\\.png is 10x10, the frame 194x128; drawn: "
       ".*/small\\.actual\\.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reference);
    setenv("VELMORA_SCRIPT",
           write("run.txt", std::string("2 expect ") + c.reference + "\n").c_str(), 1);
    // Every unreadable or mismatched reference fails its check with kExpectFailedExit rather than
    // stopping the run.
    EXPECT_EXIT(run_square_program(3), ::testing::ExitedWithCode(drive::kExpectFailedExit),
                std::string("run\\.txt:1: frame 2: ") + c.message);
    // Even when no comparison happens, the drawn frame is saved beside the reference name for
    // inspection.
    const std::string actual = drive::beside_reference(c.reference, ".actual.png");
    EXPECT_TRUE(exists(actual)) << actual;
  }
}

// Checks are listed out of frame order. Frame 2's missing reference fails, and frame 1 against its
// written reference passes. Frame 50 is past the last of 4 frames and fails, so the count is 2 of
// 3.
TEST_F(ExpectRun, AFrameNeverDrawnFailsItsCheckAndOtherChecksStillRun) {
  setenv("VELMORA_UPDATE_REFERENCES", "1", 1);
  setenv("VELMORA_SCRIPT", write("run.txt", "1 expect one.png\n").c_str(), 1);
  EXPECT_EXIT(run_square_program(2), ::testing::ExitedWithCode(0), "reference written");
  unsetenv("VELMORA_UPDATE_REFERENCES");
  setenv("VELMORA_SCRIPT",
         write("run.txt", "2 expect missing.png\n1 expect one.png\n50 expect late.png\n").c_str(),
         1);
  EXPECT_EXIT(run_square_program(4), ::testing::ExitedWithCode(drive::kExpectFailedExit),
              "run\\.txt:1: frame 2: reference .*missing\\.png: cannot open.*\n.*"
              "run\\.txt:3: frame 50 was never drawn \\(the last was frame 4\\); .*late\\.png not "
              "checked\n.*run\\.txt: 2 of 3 frame checks failed");
}

// More checks than are read ahead of their frames, two on one frame, each held
// against its own reference: only those against the other picture fail.
TEST_F(ExpectRun, EachCheckTakesItsOwnReference) {
  // left.png holds the square at x = 20 and right.png holds it at x = 50, both from frame 1.
  setenv("VELMORA_UPDATE_REFERENCES", "1", 1);
  setenv("VELMORA_SCRIPT", write("run.txt", "1 expect left.png\n").c_str(), 1);
  EXPECT_EXIT(run_square_program(1), ::testing::ExitedWithCode(0), "reference written");
  setenv("VLMR_TEST_SQUARE_X", "50", 1);
  setenv("VELMORA_SCRIPT", write("run.txt", "1 expect right.png\n").c_str(), 1);
  EXPECT_EXIT(run_square_program(1), ::testing::ExitedWithCode(0), "reference written");
  unsetenv("VELMORA_UPDATE_REFERENCES");
  unsetenv("VLMR_TEST_SQUARE_X");
  setenv("VELMORA_SCRIPT",
         write("run.txt",
               "1 expect left.png\n2 expect right.png\n2 expect left.png\n3 expect left.png\n"
               "4 expect right.png\n5 expect left.png\n")
             .c_str(),
         1);
  // The frames all draw the square at 20, so only the two checks against right.png fail, including
  // the one sharing frame 2 with a passing left.png check.
  EXPECT_EXIT(run_square_program(5), ::testing::ExitedWithCode(drive::kExpectFailedExit),
              "run\\.txt:2: frame 2: 200 pixels differ.*right\\.diff\\.png\n"
              ".*run\\.txt:5: frame 4: 200 pixels differ.*right\\.diff\\.png\n"
              ".*run\\.txt: 2 of 6 frame checks failed");

  // A picture the run writes itself is read when its check comes.
  const std::string own = file("own.png");
  // The screenshot is written at frame 2 and read at frame 4. The frames are identical, so the
  // check passes.
  setenv("VELMORA_SCRIPT",
         write("run.txt", "2 screenshot " + own + "\n4 expect " + own + "\n").c_str(), 1);
  EXPECT_EXIT(run_square_program(5), ::testing::ExitedWithCode(0),
              "screenshot written to .*own\\.png");
}

TEST_F(ExpectRun, ABadUpdateSettingStopsTheProgram) {
  setenv("VELMORA_SCRIPT", write("run.txt", "1 expect one.png\n").c_str(), 1);
  // Only 0 and 1 are accepted; any other value ends the program with code 2 before it draws.
  setenv("VELMORA_UPDATE_REFERENCES", "yes", 1);
  EXPECT_EXIT(run_square_program(2), ::testing::ExitedWithCode(2),
              "VELMORA_UPDATE_REFERENCES: 'yes' is neither 0 nor 1");
}

}  // namespace
}  // namespace vlmr
