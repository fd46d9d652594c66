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
  KeyDown, KeyUp, MouseDown, MouseUp, MouseMove, Drag, Screenshot, Close, Resize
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
  std::string path;             // Screenshot: the PNG file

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

// Reads a whole script. Blank lines and lines whose first non-blank character
// is '#' are skipped. The actions come back in frame order (lines of the same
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

}  // namespace vlmr
