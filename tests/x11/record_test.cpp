// Recording a session (VELMORA_RECORD) from real X input, then replaying the
// recording: the replay, headless and on the X server, gives the program the
// same input on the same frames, and its frame checks pass against the
// pictures the shot key wrote.
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "child_process.h"
#include "png_read.h"
#include "probe_fixture.h"

namespace vlmr_x11_test {
namespace {

using namespace std::chrono_literals;

constexpr double kVkF12 = 0x7B;

std::string read_text(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The input state the probe prints, frame by frame: what a replay must give
// back (the messages of a frame differ: X sends the window its own).
std::vector<std::string> input_states(const std::vector<Frame>& frames) {
  std::vector<std::string> out;
  for (const Frame& f : frames) {
    std::ostringstream s;
    s << f["frame"] << ": W " << f["key_W"] << " left " << f["left"] << " right " << f["right"]
      << " xrot " << f["xrot"] << " yrot " << f["yrot"] << " depth " << f["depth"];
    out.push_back(s.str());
  }
  return out;
}

class RecordTest : public ProbeTest {
 protected:
  void SetUp() override {
    ProbeTest::SetUp();
    if (IsSkipped()) return;
    dir_ = vlmr_test::make_temp_dir("velmora-record");
    ASSERT_FALSE(dir_.empty());
    script_ = dir_ + "/probe.script";
  }
  void move_to(int x, int y) {
    xdo({"mousemove", std::to_string(origin_x_ + x), std::to_string(origin_y_ + y)});
  }
  // Runs the probe on the recording; its frames.
  std::vector<Frame> replay(const std::string& platform) {
    ProbeRun::Env env = {{"VELMORA_PLATFORM", platform}, {"VELMORA_SCRIPT", script_}};
    if (platform == "x11") env.push_back({"DISPLAY", xvfb().server.display()});
    ProbeRun run(probe_, env);
    const auto code = run.wait_exit(60000);
    EXPECT_EQ(code, 0) << platform << " replay; stderr:\n" << run.stderr_text();
    return run.frames();
  }

  std::string dir_, script_;
  int origin_x_ = 0, origin_y_ = 0;
};

TEST_F(RecordTest, ARecordedSessionReplaysToTheSameFramesAndPictures) {
  ASSERT_NO_FATAL_FAILURE(start({{"VELMORA_RECORD", script_}}));
  ASSERT_NO_FATAL_FAILURE(client_origin(origin_x_, origin_y_));
  ASSERT_TRUE(run_->skip_frames(5));
  size_t mark = run_->mark();
  ASSERT_NO_FATAL_FAILURE(xdo({"keydown", "w"}));
  ASSERT_TRUE(run_->wait_frame([](const Frame& f) { return f["key_W"] != 0; }, mark));
  ASSERT_TRUE(run_->skip_frames(3));
  ASSERT_NO_FATAL_FAILURE(xdo({"keyup", "w"}));
  ASSERT_NO_FATAL_FAILURE(xdo({"key", "F12"}));
  ASSERT_TRUE(run_->skip_frames(3));
  // A left drag turns the view.
  ASSERT_NO_FATAL_FAILURE(move_to(100, 100));
  ASSERT_NO_FATAL_FAILURE(xdo({"mousedown", "1"}));
  ASSERT_TRUE(run_->skip_frames(2));
  ASSERT_NO_FATAL_FAILURE(move_to(180, 140));
  ASSERT_TRUE(run_->skip_frames(2));
  ASSERT_NO_FATAL_FAILURE(move_to(260, 150));
  ASSERT_NO_FATAL_FAILURE(xdo({"mouseup", "1"}));
  ASSERT_TRUE(run_->skip_frames(3));
  ASSERT_NO_FATAL_FAILURE(xdo({"key", "F12"}));
  ASSERT_TRUE(run_->skip_frames(3));
  ASSERT_NO_FATAL_FAILURE(xdo({"key", "Escape"}));
  ASSERT_EQ(run_->wait_exit(), 0) << run_->stderr_text();
  const std::vector<Frame> recorded = run_->frames();

  // The shot key never reached the program.
  for (const Frame& f : recorded) {
    EXPECT_FALSE(f["wparam"] == kVkF12) << "frame " << f["frame"] << " saw F12";
  }
  const std::string text = read_text(script_);
  SCOPED_TRACE(text);
  EXPECT_EQ(text.rfind("# recorded from vlmr_probe with VELMORA_RECORD\n"
                       "# screen 1024x768, client area 794x578, frame rate 60\n"
                       "# shot key F12",
                       0),
            0u);
  for (const char* line :
       {" key down W\n", " key up W\n", " mouse down left 100 100\n", " mouse move 180 140\n",
        " mouse up left 260 150\n", " expect probe-1.png\n", " expect probe-2.png\n",
        " key down Escape\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << "no line" << line;
  }
  EXPECT_EQ(text.find("F12\n"), std::string::npos);
  EXPECT_EQ(text.find("expect probe-3.png"), std::string::npos);
  for (const char* picture : {"/probe-1.png", "/probe-2.png"}) {
    auto image = vlmr::test::read_png(dir_ + picture);
    ASSERT_TRUE(image) << picture;
    EXPECT_EQ(image->width, 794);
    EXPECT_EQ(image->height, 578);
  }

  // The replays give the program the input it had, on the same frames, and
  // its frames match the pictures (the checks would end it with code 5).
  const std::vector<std::string> want = input_states(recorded);
  for (const char* platform : {"headless", "x11"}) {
    SCOPED_TRACE(platform);
    const std::vector<std::string> got = input_states(replay(platform));
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) ASSERT_EQ(got[i], want[i]);
  }
}

TEST(RecordSettings, AnUnwritableRecordingOrBadShotKeyStopsTheProgramAtOnce) {
  const std::string probe = VLMR_BINARY_DIR "/tests/vlmr_probe";
  const std::string dir = vlmr_test::make_temp_dir("velmora-record");
  const struct {
    std::string record, shot, message;
  } cases[] = {
      {dir + "/missing/probe.script", "",
       "VELMORA_RECORD: cannot write " + dir + "/missing/probe.script: No such file or directory"},
      {dir, "", "VELMORA_RECORD: cannot write " + dir + ": Is a directory"},
      {dir + "/probe.script", "Hyper", "VELMORA_RECORD_SHOT: 'Hyper' is not a key name"},
  };
  for (const auto& c : cases) {
    std::vector<std::pair<std::string, std::string>> env = {
        {"VELMORA_PLATFORM", "headless"}, {"VELMORA_RECORD", c.record}, {"VELMORA_FRAMES", "100"}};
    if (!c.shot.empty()) env.push_back({"VELMORA_RECORD_SHOT", c.shot});
    const vlmr_test::ChildResult r = vlmr_test::run_child({probe}, env, dir, 60);
    EXPECT_EQ(r.exit_code, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // Stopped at the first frame, before anyone played.
    EXPECT_EQ(r.out.find("frame 2 "), std::string::npos) << c.message;
  }
}

}  // namespace
}  // namespace vlmr_x11_test
