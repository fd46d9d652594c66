// Real input under a real compositor (the test runs inside sway_session.sh):
// the probe program on the Wayland backend, driven by a virtual keyboard with
// real xkb layouts and a virtual pointer. Keys give the virtual keys the X11
// backend gives for the same physical keys; pointer motion, buttons, wheel,
// the implicit grab of a drag, the free-mode camera's relative motion, the
// compositor's close request, and a compositor that goes away.
#include "probe_run.h"
#include "virtual_input.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace vlmr_wayland_test {
namespace {

using vlmr_x11_test::Frame;
using vlmr_x11_test::ProbeRun;
using namespace std::chrono_literals;

constexpr double kKeyDown = 0x0100, kKeyUp = 0x0101, kMouseWheel = 0x020A;
bool is_msg(const Frame& f, double message, double wparam) {
  return f["msg"] == message && f["wparam"] == wparam;
}

class WaylandProbe : public testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("WAYLAND_DISPLAY") == nullptr)
      GTEST_SKIP() << "not in a Wayland session (run through sway_session.sh)";
  }

  // Starts the probe, waits for its first frame, and makes the devices; the
  // pointer rests in the window, and a tapped W shows once the window has
  // the keyboard.
  void start(const ProbeRun::Env& extra = {}) {
    ProbeRun::Env env = {{"VELMORA_PLATFORM", "wayland"}, {"VELMORA_MESSAGE_BOX", "stderr"}};
    env.insert(env.end(), extra.begin(), extra.end());
    run_ = std::make_unique<ProbeRun>(VLMR_BINARY_DIR "/tests/vlmr_probe", env);
    ASSERT_TRUE(run_->wait_frame([](const Frame&) { return true; }, 0))
        << "the probe drew no frame: " << run_->stderr_text();
    std::string error;
    ASSERT_TRUE(input_.open(error)) << error;
    input_.move_to(400, 300);
    for (int i = 0; i < 20; ++i) {
      const size_t mark = run_->mark();
      input_.tap(KEY_W);
      if (run_->wait_frame([](const Frame& f) { return is_msg(f, kKeyUp, 'W'); }, mark, 500)) return;
    }
    FAIL() << "the window never had the keyboard";
  }

  // Sends, then waits for a frame that shows the W marker key: everything
  // sent before it has been read.
  std::optional<Frame> after_marker() {
    const size_t mark = run_->mark();
    input_.tap(KEY_W);
    return run_->wait_frame([](const Frame& f) { return is_msg(f, kKeyUp, 'W'); }, mark);
  }

  std::unique_ptr<ProbeRun> run_;
  VirtualInput input_;
};

// ------------------------------------------------------------------- keys
// The same physical keys under two layouts, with the virtual key the X11
// backend gives for them: both look up the key's base-level symbol in one
// table, and xkb's symbols are X's.
struct KeyCase {
  const char* name;
  const char* layout;
  uint32_t code;  // evdev
  int vk;
};

void PrintTo(const KeyCase& k, std::ostream* os) { *os << k.name; }

class KeyTest : public WaylandProbe, public testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTest, GivesTheVirtualKeyOfX11) {
  const KeyCase k = GetParam();
  ASSERT_NO_FATAL_FAILURE(start());
  std::string error;
  ASSERT_TRUE(input_.set_layout(k.layout, error)) << error;
  const size_t mark = run_->mark();
  input_.key(k.code, true);
  const auto down = run_->wait_frame([&](const Frame& f) { return f["msg"] == kKeyDown; }, mark);
  input_.key(k.code, false);
  ASSERT_TRUE(down) << "no key-down";
  EXPECT_EQ((*down)["wparam"], k.vk);
  const auto up = run_->wait_frame([&](const Frame& f) { return is_msg(f, kKeyUp, k.vk); }, mark);
  EXPECT_TRUE(up) << "no key-up of the same virtual key";
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, KeyTest,
    testing::Values(KeyCase{"us_w", "us", KEY_W, 'W'}, KeyCase{"de_w", "de", KEY_W, 'W'},
                    KeyCase{"us_y", "us", KEY_Y, 'Y'}, KeyCase{"de_y_is_z", "de", KEY_Y, 'Z'},
                    KeyCase{"us_z", "us", KEY_Z, 'Z'}, KeyCase{"de_z_is_y", "de", KEY_Z, 'Y'},
                    KeyCase{"us_q", "us", KEY_Q, 'Q'}, KeyCase{"de_1", "de", KEY_1, '1'},
                    KeyCase{"us_slash", "us", KEY_SLASH, 0xBF},
                    KeyCase{"de_slash_key_is_minus", "de", KEY_SLASH, 0xBD},
                    KeyCase{"us_minus", "us", KEY_MINUS, 0xBD},
                    KeyCase{"us_comma", "us", KEY_COMMA, 0xBC},
                    KeyCase{"de_comma", "de", KEY_COMMA, 0xBC},
                    KeyCase{"de_less", "de", KEY_102ND, 0xE2},
                    KeyCase{"us_space", "us", KEY_SPACE, 0x20},
                    KeyCase{"de_shift", "de", KEY_LEFTSHIFT, 0x10},
                    KeyCase{"us_f1", "us", KEY_F1, 0x70}, KeyCase{"de_left", "de", KEY_LEFT, 0x25},
                    KeyCase{"us_enter", "us", KEY_ENTER, 0x0D}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(WaylandProbe, HeldKeyRepeatsAsKeyDownsAndEndsWithOneKeyUp) {
  ASSERT_NO_FATAL_FAILURE(start());
  const size_t pressed = run_->mark();
  input_.key(KEY_W, true);
  // Longer than the compositor's repeat delay (sway's default: 600 ms).
  std::this_thread::sleep_for(1200ms);
  input_.key(KEY_W, false);
  ASSERT_TRUE(run_->wait_frame([](const Frame& f) { return is_msg(f, kKeyUp, 'W'); }, pressed));
  ASSERT_TRUE(run_->skip_frames(10));
  int downs = 0, ups = 0;
  const std::vector<Frame> frames = run_->frames();
  for (size_t i = pressed; i < frames.size(); ++i) {
    downs += is_msg(frames[i], kKeyDown, 'W');
    ups += is_msg(frames[i], kKeyUp, 'W');
  }
  EXPECT_GE(downs, 3) << "no key repeat";
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(frames.back()["key_W"], 0);
}

// ---------------------------------------------------------------- pointer
// A left drag turns the view by half the pointer's travel times the mouse
// speed (2); released past the window's edge (the client is 794x578 at the
// output's corner), the drag still ends: the window kept the pointer.
struct DragCase {
  const char* name;
  int x0, y0, x1, y1;
};

void PrintTo(const DragCase& d, std::ostream* os) { *os << d.name; }

class DragTest : public WaylandProbe, public testing::WithParamInterface<DragCase> {};

TEST_P(DragTest, TurnsTheViewAndEndsOnRelease) {
  const DragCase d = GetParam();
  ASSERT_NO_FATAL_FAILURE(start());
  input_.move_to(d.x0, d.y0);
  const auto before = after_marker();
  ASSERT_TRUE(before);
  input_.button(BTN_LEFT, true);
  input_.move_to((d.x0 + d.x1) / 2, (d.y0 + d.y1) / 2);
  input_.move_to(d.x1, d.y1);
  input_.button(BTN_LEFT, false);
  input_.move_to(d.x0, d.y0);  // back in: turns nothing once released
  const auto after = after_marker();
  ASSERT_TRUE(after) << "the marker key never showed";
  EXPECT_EQ((*after)["yrot"] - (*before)["yrot"], d.x1 - d.x0);
  EXPECT_EQ((*after)["xrot"] - (*before)["xrot"], d.y1 - d.y0);
  EXPECT_EQ((*after)["left"], 0) << "the left button still counts as held";
}

INSTANTIATE_TEST_SUITE_P(Pointer, DragTest,
                         testing::Values(DragCase{"inside", 200, 150, 300, 210},
                                         DragCase{"released_outside", 600, 400, 900, 700}),
                         [](const testing::TestParamInfo<DragCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(WaylandProbe, WheelNotchesAreWheelMessages) {
  ASSERT_NO_FATAL_FAILURE(start());
  for (int notches : {1, -1}) {
    const size_t mark = run_->mark();
    input_.wheel(notches);
    const double wparam = static_cast<double>(static_cast<uint16_t>(notches * 120)) * 65536.0;
    EXPECT_TRUE(run_->wait_frame([&](const Frame& f) { return is_msg(f, kMouseWheel, wparam); },
                                 mark))
        << notches << " notch(es)";
  }
}

// The free-mode camera places the pointer in the window's middle on each
// move; Wayland cannot move a pointer, so the pointer is locked and its
// relative motion turns the view: 50 pixels right turn XROT by
// 50 / 100 * speed (2). (The probe is in free mode while F is held.)
TEST_F(WaylandProbe, FreeModeTurnsWithRelativeMotion) {
  ASSERT_NO_FATAL_FAILURE(start({{"VLMR_PROBE_FREE", "1"}}));
  const size_t pressed = run_->mark();
  input_.key(KEY_F, true);
  const auto held =
      run_->wait_frame([](const Frame& f) { return is_msg(f, kKeyDown, 'F'); }, pressed);
  ASSERT_TRUE(held);
  // The first move turns by the pointer's distance from the middle, where
  // the camera then places it; from there on each move turns by its own.
  input_.move_by(50, 0);
  const auto before = run_->wait_frame([&](const Frame& f) { return f["xrot"] != (*held)["xrot"]; });
  ASSERT_TRUE(before) << "the first move turned nothing";
  for (int turn = 1; turn <= 3; ++turn) {
    input_.move_by(50, 0);
    const auto turned = run_->wait_frame(
        [&](const Frame& f) { return f["xrot"] - (*before)["xrot"] > turn - 0.5; });
    ASSERT_TRUE(turned) << "move " << turn << " turned nothing";
    EXPECT_NEAR((*turned)["xrot"] - (*before)["xrot"], turn, 1e-3) << "move " << turn;
  }
  input_.key(KEY_F, false);
}

// A hidden window gets no frame callbacks: its frames go on, paced by the
// clock (about 60 a second), never held up.
TEST_F(WaylandProbe, HiddenWindowDoesNotBlock) {
  ASSERT_NO_FATAL_FAILURE(start({{"VLMR_PROBE_HIDE", "1"}}));
  ASSERT_TRUE(run_->wait_frame([](const Frame& f) { return f["frame"] > 61; }));
  EXPECT_NE(std::system("swaymsg -t get_tree | grep -q vlmr_probe"), 0)
      << "the compositor still shows the window";
  const size_t from = run_->mark();
  ASSERT_TRUE(run_->skip_frames(40)) << "the frames stopped once hidden";
  const std::vector<Frame> frames = run_->frames();
  std::vector<double> steps;
  for (size_t i = from + 1; i < frames.size(); ++i)
    steps.push_back(std::chrono::duration<double, std::milli>(frames[i].when - frames[i - 1].when)
                        .count());
  std::sort(steps.begin(), steps.end());
  const double median = steps[steps.size() / 2];
  EXPECT_GT(median, 8.0) << "unpaced";
  EXPECT_LT(median, 40.0) << "held up";
}

// ------------------------------------------------------------ the session
// With no platform named, a Wayland session that answers is chosen (there is
// no X display here: sway_session.sh unsets DISPLAY); one that does not
// answer passes over to X11, whose failure names the headless platform.
TEST_F(WaylandProbe, DefaultIsWaylandWhenTheSessionAnswers) {
  ProbeRun chosen(VLMR_BINARY_DIR "/tests/vlmr_probe", {{"VELMORA_PLATFORM", ""}});
  EXPECT_TRUE(chosen.wait_frame([](const Frame&) { return true; }, 0))
      << "no frame on the session's compositor: " << chosen.stderr_text();

  ProbeRun passed_over(VLMR_BINARY_DIR "/tests/vlmr_probe",
                       {{"VELMORA_PLATFORM", ""}, {"WAYLAND_DISPLAY", "no-such-socket"}});
  ASSERT_TRUE(passed_over.wait_exit());
  const std::string err = passed_over.stderr_text();
  EXPECT_NE(err.find("the x11 platform cannot start"), std::string::npos) << err;
  EXPECT_NE(err.find("VELMORA_PLATFORM=headless"), std::string::npos) << err;
}

TEST_F(WaylandProbe, CloseRequestEndsTheProgram) {
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_EQ(std::system("swaymsg -q '[app_id=vlmr_probe] kill'"), 0);
  const auto code = run_->wait_exit();
  ASSERT_TRUE(code) << "the probe still runs";
  EXPECT_EQ(*code, 0);
}

// Ends the compositor of the session: run on its own (ctest's
// wayland.compositor_lost).
TEST_F(WaylandProbe, LosingTheCompositorExitsWithOne) {
  const char* sway = std::getenv("VELMORA_SWAY_PID");
  if (sway == nullptr) GTEST_SKIP() << "the compositor's process is not known";
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_EQ(kill(static_cast<pid_t>(std::atol(sway)), SIGKILL), 0);
  const auto code = run_->wait_exit();
  ASSERT_TRUE(code) << "the probe still runs";
  EXPECT_EQ(*code, 1);
  EXPECT_NE(run_->stderr_text().find("connection to the Wayland compositor was lost"),
            std::string::npos)
      << run_->stderr_text();
}

}  // namespace
}  // namespace vlmr_wayland_test
