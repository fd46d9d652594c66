// The driving script (VELMORA_SCRIPT): its lines, how they are read, and the
// key names they name (keyboard.h forms the key messages). Internal to the platform layer;
// the driver (driver.cpp) plays the actions, the tests call the parser.
#pragma once

#include "vlmr_platform.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vlmr {

enum class ScriptVerb {
  KeyDown,
  KeyUp,
  MouseDown,
  MouseUp,
  MouseMove,
  Drag,
  Screenshot,
  Close,
  Resize,
  Expect
};

// How far a frame may stray from its reference picture (`expect FILE C/P`):
// a pixel differs when one of its colour channels is more than `channel`
// apart; the check fails when more pixels differ than `pixels`, or than
// `percent` of the frame's pixels when pixels is -1. The default, 8/0.1%,
// lets another Mesa version's rounding at edges pass and catches any moved
// or recoloured shape.
struct Tolerance {
  int channel = 8;       // 0..255
  long pixels = -1;      // a count of pixels, or -1 for percent
  double percent = 0.1;  // 0..100
  bool operator==(const Tolerance&) const = default;
};
enum class MouseButton { Left, Right, Middle };

// One line `FRAME ACTION ARGS`, played after frame FRAME (1 is the first frame).
struct ScriptAction {
  long frame = 0;
  int line = 0;                 // 1-based line in the script file
  ScriptVerb verb = ScriptVerb::Close;
  int key = 0;                  // virtual-key code (KeyDown, KeyUp)
  MouseButton button = MouseButton::Left;  // MouseDown, MouseUp, Drag
  int x = 0, y = 0;             // client point; Drag: start; Resize: outer width, height
  int x2 = 0, y2 = 0;           // Drag: end point
  int steps = 1;                // Drag: number of moves from start to end
  std::string path;             // Screenshot, Expect: the PNG file
  Tolerance tolerance;          // Expect

  bool operator==(const ScriptAction&) const = default;
};

// What one script may ask for. A script is a test's input and may be written
// by hand: every count it gives is held to a size that one frame can play and
// one process can hold, so a slip of the keyboard is an error naming the line
// rather than a run that never ends or runs out of memory.
struct ScriptLimits {
  static constexpr long kMaxFrame = 100'000'000;   // frame numbers 1..kMaxFrame
  static constexpr int kMaxSteps = 10'000;         // moves of one drag
  static constexpr int kMaxCoordinate = 32767;     // points: what a mouse message
  static constexpr int kMinCoordinate = -32768;    //   carries (16 bits signed)
  static constexpr int kMaxSize = 32767;           // resize: the largest window size
  static constexpr size_t kMaxLineLength = 4096;   // characters of one line
  static constexpr int kMaxLines = 1'000'000;      // lines of one script
  static constexpr long long kMaxFileSize = 64ll << 20;  // bytes of one script file
};

// Reads a tolerance `C`, `C/P` or `C/P%` (see Tolerance); false if text is
// not one.
bool parse_tolerance(std::string_view text, Tolerance& out);

// Reads a whole script. Blank lines and lines whose first non-blank character
// is '#' are skipped. A relative path of an `expect` line is taken from the
// script's folder (the folder of `file`). The actions come back in frame order (lines of the same
// frame in file order). On the first bad line returns nullopt and sets error
// to "FILE:LINE: what is wrong".
std::optional<std::vector<ScriptAction>> parse_script(std::istream& in, const std::string& file,
                                                      std::string& error);

// Opens and reads the script file at path. Only a regular file is read: a
// directory, FIFO or device is refused at once, as a missing file is (a FIFO
// never blocks the start). On failure returns nullopt and sets error to
// "PATH: cannot open: why" or to the parser's error.
std::optional<std::vector<ScriptAction>> read_script_file(const std::string& path,
                                                          std::string& error);

// The virtual-key code of a key name, case-insensitive: A-Z, a single digit
// 0-9, Escape, Return/Enter, Space, Tab, Backspace, Left, Right, Up, Down,
// F1-F12, Shift, Control/Ctrl, Alt, Insert, Delete, Home, End, PageUp,
// PageDown, or a decimal code of two or more digits (1..254, e.g. "08" for
// Backspace). -1 for anything else.
int key_code(std::string_view name);

// The name key_code reads back as vk (1..254): "W", "7", "F12", "Escape",
// "Shift", ..., or a decimal code of two or more digits for a key without a
// name.
std::string key_name(int vk);

}  // namespace vlmr
