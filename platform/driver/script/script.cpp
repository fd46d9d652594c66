// Reading the driving script and naming keys (see script.h).
#include "script.h"

#include "keyboard.h"

#ifdef _WIN32
#include <filesystem>
#include <fstream>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <istream>
#include <sstream>

namespace vlmr {
namespace {

// Only ASCII A-Z are changed, whatever the locale.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// The newline is missing here because read_line has already removed it.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// The whole view must be a number. Trailing text fails, so "12x" stops at 'x' and p differs from
// end. An empty view also fails, and from_chars takes no '+' or leading blanks.
template <class T>
bool to_number(std::string_view s, T& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end;
}

// One script line being read: its words, and the error it raises.
class LineReader {
 public:
  // words_ holds (start, end) offsets into text, which is not copied. Because of that, the text
  // and the file string must outlive the reader, as parse_script's loop keeps them.
  LineReader(std::string_view text, const std::string& file, int line)
      : text_(text), file_(file), line_(line) {
    size_t i = 0;
    while (i < text.size()) {
      while (i < text.size() && is_space(text[i])) ++i;
      size_t start = i;
      while (i < text.size() && !is_space(text[i])) ++i;
      if (i > start) words_.push_back({start, i});
    }
  }

  bool empty() const { return words_.empty(); }
  // Only the first word is looked at, so "#x" and "# x" are both comments, while "5 # x" is read
  // as an action.
  bool comment() const { return !words_.empty() && text_[words_[0].first] == '#'; }
  size_t size() const { return words_.size(); }
  // i must be below size(). The parsers call need() first, or, for word 0, rely on blank lines
  // being skipped.
  std::string_view word(size_t i) const {
    return text_.substr(words_[i].first, words_[i].second - words_[i].first);
  }
  // Everything from word i to the end of the line, trailing blanks removed.
  std::string_view rest(size_t i) const { return text(i, words_.size() - 1); }
  // Words first..last with the blanks between them.
  std::string_view text(size_t first, size_t last) const {
    return text_.substr(words_[first].first, words_[last].second - words_[first].first);
  }

  // Always gives false, so callers can return r.fail(...) directly. The error names the file and
  // its 1-based line.
  bool fail(std::string& error, const std::string& what) const {
    error = file_ + ":" + std::to_string(line_) + ": " + what;
    return false;
  }
  // Word i must exist; `what` names it in the error.
  bool need(size_t i, std::string& error, const std::string& what) const {
    if (i < words_.size()) return true;
    return fail(error, "missing " + what);
  }
  bool no_more(size_t i, std::string& error) const {
    if (i >= words_.size()) return true;
    return fail(error, "unexpected '" + std::string(word(i)) + "' at the end of the line");
  }
  bool number(size_t i, int& out, std::string& error, const std::string& what) const {
    if (!need(i, error, what)) return false;
    if (to_number(word(i), out)) return true;
    return fail(error, what + ": '" + std::string(word(i)) + "' is not a number");
  }
  // A point coordinate: a number a mouse message can carry.
  bool coordinate(size_t i, int& out, std::string& error, const std::string& what) const {
    if (!number(i, out, error, what)) return false;
    if (out >= ScriptLimits::kMinCoordinate && out <= ScriptLimits::kMaxCoordinate) return true;
    return fail(error, what + ": " + std::string(word(i)) + " is out of range (" +
                           std::to_string(ScriptLimits::kMinCoordinate) + " to " +
                           std::to_string(ScriptLimits::kMaxCoordinate) + ")");
  }
  bool button(size_t i, MouseButton& out, std::string& error) const {
    if (!need(i, error, "mouse button (left, right or middle)")) return false;
    const std::string b = lower(word(i));
    if (b == "left") out = MouseButton::Left;
    else if (b == "right") out = MouseButton::Right;
    else if (b == "middle") out = MouseButton::Middle;
    else return fail(error, "'" + std::string(word(i)) +
                              "' is not a mouse button (left, right or middle)");
    return true;
  }

 private:
  std::string_view text_;
  const std::string& file_;
  int line_;
  std::vector<std::pair<size_t, size_t>> words_;
};

// Word 0 always exists because empty lines never reach here. "0", "-3" and "1e3" all fail as frame
// numbers.
bool parse_line(const LineReader& r, ScriptAction& a, std::string& error) {
  if (!to_number(r.word(0), a.frame) || a.frame < 1) {
    return r.fail(error, "'" + std::string(r.word(0)) + "' is not a frame number (1 or more)");
  }
  if (a.frame > ScriptLimits::kMaxFrame) {
    return r.fail(error, "frame " + std::string(r.word(0)) + " is beyond the last frame (" +
                             std::to_string(ScriptLimits::kMaxFrame) + ")");
  }
  if (!r.need(1, error, "action after the frame number")) return false;
  const std::string action = lower(r.word(1));

  if (action == "key") {
    if (!r.need(2, error, "'down' or 'up' after 'key'")) return false;
    const std::string dir = lower(r.word(2));
    if (dir == "down") a.verb = ScriptVerb::KeyDown;
    else if (dir == "up") a.verb = ScriptVerb::KeyUp;
    else return r.fail(error, "expected 'down' or 'up' after 'key', not '" +
                                  std::string(r.word(2)) + "'");
    if (!r.need(3, error, "key name")) return false;
    a.key = key_code(r.word(3));
    if (a.key < 0) return r.fail(error, "'" + std::string(r.word(3)) + "' is not a key name");
    return r.no_more(4, error);
  }
  if (action == "mouse") {
    if (!r.need(2, error, "'down', 'up' or 'move' after 'mouse'")) return false;
    const std::string what = lower(r.word(2));
    // i is the next word to read. "mouse move 10 20" takes x and y at 3 and 4. "mouse down left 10
    // 20" reads the button at 3, so x and y come from 4 and 5.
    size_t i = 3;
    if (what == "move") {
      a.verb = ScriptVerb::MouseMove;
    } else if (what == "down" || what == "up") {
      a.verb = what == "down" ? ScriptVerb::MouseDown : ScriptVerb::MouseUp;
      if (!r.button(i++, a.button, error)) return false;
    } else {
      return r.fail(error, "expected 'down', 'up' or 'move' after 'mouse', not '" +
                               std::string(r.word(2)) + "'");
    }
    if (!r.coordinate(i, a.x, error, "x") || !r.coordinate(i + 1, a.y, error, "y")) return false;
    return r.no_more(i + 2, error);
  }
  if (action == "drag") {
    a.verb = ScriptVerb::Drag;
    if (!r.button(2, a.button, error) || !r.coordinate(3, a.x, error, "x1") ||
        !r.coordinate(4, a.y, error, "y1") || !r.coordinate(5, a.x2, error, "x2") ||
        !r.coordinate(6, a.y2, error, "y2")) {
      return false;
    }
    // Steps are optional, and without them the default 1 stays. For example "1 drag left 0 0 100
    // 100 4" gives 4 moves, while a ninth word fails in no_more(8).
    if (r.size() > 7) {
      if (!r.number(7, a.steps, error, "steps")) return false;
      if (a.steps < 1) return r.fail(error, "steps must be 1 or more");
      if (a.steps > ScriptLimits::kMaxSteps) {
        return r.fail(error, "steps must be at most " + std::to_string(ScriptLimits::kMaxSteps));
      }
    }
    return r.no_more(8, error);
  }
  if (action == "screenshot") {
    a.verb = ScriptVerb::Screenshot;
    if (!r.need(2, error, "file name after 'screenshot'")) return false;
    // The path runs to the last word, so blanks inside it are kept and trailing blanks are
    // dropped.
    a.path = std::string(r.rest(2));  // may contain blanks
    return true;
  }
  if (action == "expect") {
    // expect FILE [TOLERANCE]: the last word is the tolerance when it starts
    // with a digit and there is a file before it; the file may hold blanks.
    a.verb = ScriptVerb::Expect;
    if (!r.need(2, error, "reference picture after 'expect'")) return false;
    size_t last = r.size() - 1;
    // "3 expect my shot.png 4/2%" gives path "my shot.png" with tolerance 4/2%. "3 expect 12.png"
    // has last == 2 and stays a path. A file whose last blank-separated part starts with a digit,
    // as in "a 1.png", is read as a tolerance.
    if (last > 2 && r.word(last)[0] >= '0' && r.word(last)[0] <= '9') {
      if (!parse_tolerance(r.word(last), a.tolerance)) {
        return r.fail(error, "'" + std::string(r.word(last)) +
                                 "' is not a tolerance (C, C/P or C/P%: channel 0-255, pixels)");
      }
      a.path = std::string(r.text(2, last - 1));
    } else {
      a.path = std::string(r.rest(2));
    }
    return true;
  }
  if (action == "close") {
    a.verb = ScriptVerb::Close;
    return r.no_more(2, error);
  }
  if (action == "resize") {
    a.verb = ScriptVerb::Resize;
    if (!r.number(2, a.x, error, "width") || !r.number(3, a.y, error, "height")) return false;
    if (a.x < 1 || a.y < 1) return r.fail(error, "width and height must be 1 or more");
    if (a.x > ScriptLimits::kMaxSize || a.y > ScriptLimits::kMaxSize) {
      return r.fail(error, "width and height must be at most " +
                               std::to_string(ScriptLimits::kMaxSize));
    }
    return r.no_more(4, error);
  }
  return r.fail(error, "unknown action '" + std::string(r.word(1)) + "'");
}

// Reads one line (without its newline) of at most kMaxLineLength characters;
// a longer line sets too_long and is not kept. False at the end of the input.
bool read_line(std::istream& in, std::string& text, bool& too_long) {
  text.clear();
  too_long = false;
  std::streambuf* buf = in.rdbuf();
  // A stream with no buffer reads as empty input.
  if (buf == nullptr) return false;
  bool any = false;
  for (;;) {
    // Characters are taken straight from the buffer, so a line over the limit is never stored
    // whole.
    const int c = buf->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      in.setstate(std::ios::eofbit);
      // A last line without a newline is still returned. At the end of input with nothing read,
      // the result is false.
      return any;
    }
    any = true;
    if (c == '\n') return true;
    // Exactly kMaxLineLength characters are kept. One more sets too_long, and parse_script then
    // stops.
    if (text.size() >= ScriptLimits::kMaxLineLength) {
      too_long = true;
      return true;
    }
    text.push_back(static_cast<char>(c));
  }
}

// A relative expect path is the script folder's.
void resolve_expect_path(ScriptAction& a, const std::string& file) {
  // A path is absolute when it starts with '/' or '\\', or has a drive letter like "C:". For
  // script "tests/s.txt", "a.png" becomes "tests/a.png". A script path without a folder leaves the
  // expect path as it is.
  if (a.verb != ScriptVerb::Expect || a.path.empty()) return;
  const bool absolute =
      a.path[0] == '/' || a.path[0] == '\\' || (a.path.size() > 1 && a.path[1] == ':');
  const size_t slash = file.find_last_of("/\\");
  if (absolute || slash == std::string::npos) return;
  a.path = file.substr(0, slash + 1) + a.path;
}

}  // namespace

bool parse_tolerance(std::string_view text, Tolerance& out) {
  // Work is done on a copy with the defaults, and out is set only on success, so a bad text leaves
  // out unchanged. "8" keeps the default percent, and "8/20" means 20 pixels.
  Tolerance t;
  const size_t slash = text.find('/');
  // With no slash, substr(0, npos) is the whole text.
  if (!to_number(text.substr(0, slash), t.channel) || t.channel < 0 || t.channel > 255) {
    return false;
  }
  if (slash != std::string_view::npos) {
    std::string_view p = text.substr(slash + 1);
    if (!p.empty() && p.back() == '%') {
      p.remove_suffix(1);
      // Digits with at most one point: from_chars for double is not in every
      // library this builds with, so the share is read as a whole and a part.
      const size_t dot = p.find('.');
      long whole = 0, part = 0;
      std::string_view w = p.substr(0, dot), f;
      if (dot != std::string_view::npos) f = p.substr(dot + 1);
      if (w.empty() || !to_number(w, whole) ||
          (dot != std::string_view::npos && (f.empty() || f.size() > 6 || !to_number(f, part)))) {
        return false;
      }
      double share = static_cast<double>(whole);
      double scale = 1;
      for (size_t i = 0; i < f.size(); ++i) scale *= 10;
      // For example "2.5" gives whole 2, part 5 and scale 10, so 2.5. "0.05" gives part 5 and
      // scale 100, so 0.05.
      share += static_cast<double>(part) / scale;
      if (whole < 0 || part < 0 || share > 100) return false;
      // A pixels value of -1 tells the check to use percent instead of a count.
      t.pixels = -1;
      t.percent = share;
    } else {
      // "8/" leaves p empty, and the number fails.
      if (!to_number(p, t.pixels) || t.pixels < 0) return false;
    }
  }
  out = t;
  return true;
}

namespace {

#ifndef _WIN32
// Reads a whole regular file into `text`; anything else is refused like a
// missing file, without blocking.
bool read_regular_file(const std::string& path, std::string& text, std::string& error) {
  // O_NONBLOCK: opening a FIFO with no writer must not wait for one; the
  // file's kind is then checked on the open descriptor, so what is read is
  // what was checked.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    error = path + ": cannot open: " + std::strerror(errno);
    return false;
  }
  struct stat st{};
  // The check is made on the descriptor just opened, so the file is not looked up again by name.
  bool ok = ::fstat(fd, &st) == 0;
  if (!ok) {
    error = path + ": cannot open: " + std::strerror(errno);
  } else if (S_ISDIR(st.st_mode)) {
    error = path + ": cannot open: " + std::strerror(EISDIR);
    ok = false;
  } else if (!S_ISREG(st.st_mode)) {
    error = path + ": cannot open: not a regular file";
    ok = false;
  } else if (st.st_size > ScriptLimits::kMaxFileSize) {
    // Shifting by 20 turns bytes into MiB, so the limit reads as 64.
    error = path + ": larger than " + std::to_string(ScriptLimits::kMaxFileSize >> 20) + " MiB";
    ok = false;
  } else {
    // The size is the file's now; a file that grows while read is cut there.
    text.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < text.size()) {
      const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
      // A read cut short by a signal is retried.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error = path + ": read error: " + std::strerror(errno);
        ok = false;
        break;
      }
      // A file that shrank since fstat ends the loop, and text is cut to what was read.
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    text.resize(got);
  }
  ::close(fd);
  return ok;
}
#else
// Windows has no FIFOs in the file system: a regular-file check by name,
// then a plain read of at most the limit.
bool read_regular_file(const std::string& path, std::string& text, std::string& error) {
  std::error_code ec;
  // The error_code form does not throw. A failed lookup gives a type other than regular and is
  // refused below.
  const auto kind = std::filesystem::status(path, ec).type();
  if (kind != std::filesystem::file_type::regular) {
    // Named as on the other platforms: a missing file, a directory, the rest.
    std::string why = "not a regular file";
    if (kind == std::filesystem::file_type::not_found) why = std::strerror(ENOENT);
    if (kind == std::filesystem::file_type::directory) why = std::strerror(EISDIR);
    error = path + ": cannot open: ";
    error += why;
    return false;
  }
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    error = path + ": cannot open: " + ec.message();
    return false;
  }
  if (size > static_cast<uintmax_t>(ScriptLimits::kMaxFileSize)) {
    error = path + ": larger than " + std::to_string(ScriptLimits::kMaxFileSize >> 20) + " MiB";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open: " + std::strerror(errno);
    return false;
  }
  text.resize(static_cast<size_t>(size));
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // gcount trims text if fewer bytes came than the size said.
  text.resize(static_cast<size_t>(in.gcount()));
  return true;
}
#endif

}  // namespace

std::optional<std::vector<ScriptAction>> read_script_file(const std::string& path,
                                                          std::string& error) {
  std::string text;
  if (!read_regular_file(path, text, error)) return std::nullopt;
  std::istringstream in(std::move(text));
  return parse_script(in, path, error);
}

std::optional<std::vector<ScriptAction>> parse_script(std::istream& in, const std::string& file,
                                                      std::string& error) {
  std::vector<ScriptAction> actions;
  std::string text;
  int line = 0;
  bool too_long = false;
  // Every line is counted, blank lines and comments included, so errors name the line as it stands
  // in the file.
  while (read_line(in, text, too_long)) {
    ++line;
    if (too_long) {
      error = file + ":" + std::to_string(line) + ": line longer than " +
              std::to_string(ScriptLimits::kMaxLineLength) + " characters";
      return std::nullopt;
    }
    if (line > ScriptLimits::kMaxLines) {
      error = file + ":" + std::to_string(line) + ": more than " +
              std::to_string(ScriptLimits::kMaxLines) + " lines";
      return std::nullopt;
    }
    LineReader r(text, file, line);
    if (r.empty() || r.comment()) continue;
    ScriptAction a;
    a.line = line;
    if (!parse_line(r, a, error)) return std::nullopt;
    resolve_expect_path(a, file);
    actions.push_back(std::move(a));
  }
  // read_line sets only eofbit on its own, so any bad state comes from the stream's buffer.
  if (in.bad()) {
    error = file + ": read error";
    return std::nullopt;
  }
  // The sort is stable, so lines of one frame keep file order. "5 key down A" followed by "2
  // close" plays the close first.
  std::stable_sort(actions.begin(), actions.end(),
                   [](const ScriptAction& a, const ScriptAction& b) { return a.frame < b.frame; });
  return actions;
}

int key_code(std::string_view name) {
  // One character is a letter, whose upper case ASCII code is its key code, or a digit key. Any
  // other single character gives -1.
  if (name.size() == 1) {
    char c = name[0];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
    return -1;
  }
  // An empty name passes all_of and then fails to_number, so n[0] below is never read on an empty
  // name. "08" gives 8, while "255" and "00" give -1.
  if (std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    int code = 0;
    if (to_number(name, code) && code >= 1 && code <= 254) return code;
    return -1;
  }
  const std::string n = lower(name);
  if (n[0] == 'f') {
    int f = 0;
    // "f12" gives VK_F1 + 11. The n[1] != '0' test refuses "f01" and "f0", and a lone "f" fails as
    // an empty number.
    if (to_number(std::string_view(n).substr(1), f) && f >= 1 && f <= 12 && n[1] != '0') {
      return VK_F1 + f - 1;
    }
  }
  // Table names are compared with the lowered name, so "PageUp" matches whatever case is given.
  for (const keyboard::NamedKey& k : keyboard::kNamedKeys) {
    if (n == k.name) return k.vk;
  }
  return -1;
}

}  // namespace vlmr

namespace vlmr {

std::string key_name(int vk) {
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return std::string(1, char(vk));
  if (vk >= VK_F1 && vk <= VK_F12) return "F" + std::to_string(vk - VK_F1 + 1);
  for (const keyboard::NamedKey& k : keyboard::kNamedKeys) {
    if (k.vk != vk) continue;
    std::string name = k.name;
    // The first letter is turned to upper case by its distance from 'a', so "escape" becomes
    // "Escape".
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
  }
  // Codes below 10 get a leading zero, so 8 without a table name becomes "08". key_code reads that
  // as a number, not as the digit key 8, and 200 stays "200".
  return vk < 10 ? "0" + std::to_string(vk) : std::to_string(vk);
}

}  // namespace vlmr
