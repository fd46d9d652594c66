// Frame checks against reference pictures (see expect.h).
#include "expect.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "driver.h"
#include "png_read.h"
#include "process_id.h"
#include "record.h"
#include "vlmr_platform.h"

namespace vlmr::drive {
namespace {

struct CheckCounts {
  int run = 0;
  int failed = 0;
};
CheckCounts g_counts;

}  // namespace

bool update_references() {
  static const bool update = [] {
    const char* s = std::getenv("VELMORA_UPDATE_REFERENCES");
    if (s == nullptr || *s == '\0' || std::strcmp(s, "0") == 0) return false;
    if (std::strcmp(s, "1") == 0) return true;
    fail_setting(std::string("VELMORA_UPDATE_REFERENCES: '") + s + "' is neither 0 nor 1");
  }();
  return update;
}

namespace {

long allowed_pixels(const Tolerance& t, int width, int height) {
  if (t.pixels >= 0) return t.pixels;
  const double all = static_cast<double>(width) * static_cast<double>(height);
  return static_cast<long>(std::floor(all * t.percent / 100.0));
}

void report(const std::string& where, const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", where.c_str(), what.c_str());
  std::fflush(stderr);
}

}  // namespace

bool write_frame(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
  std::vector<uint8_t> opaque = rgba;
  for (size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
  return !opaque.empty() && VlmrWritePng(path.c_str(), opaque.data(), width, height);
}

Comparison compare_frames(const uint8_t* frame, const uint8_t* reference, int width, int height,
                          const Tolerance& tolerance) {
  Comparison c;
  c.left = width;
  c.top = height;
  for (int y = 0; y < height; ++y) {
    const uint8_t* f = frame + static_cast<size_t>(y) * width * 4;
    const uint8_t* r = reference + static_cast<size_t>(y) * width * 4;
    // Rows that match byte for byte but for alpha are the common case.
    for (int x = 0; x < width; ++x, f += 4, r += 4) {
      if (f[0] == r[0] && f[1] == r[1] && f[2] == r[2]) continue;
      const int d = std::max({std::abs(f[0] - r[0]), std::abs(f[1] - r[1]), std::abs(f[2] - r[2])});
      c.largest = std::max(c.largest, d);
      if (d <= tolerance.channel) continue;
      ++c.differing;
      c.left = std::min(c.left, x);
      c.right = std::max(c.right, x);
      c.top = std::min(c.top, y);
      c.bottom = std::max(c.bottom, y);
    }
  }
  if (c.differing == 0) c.left = c.top = 0;
  c.passed = c.differing <= allowed_pixels(tolerance, width, height);
  return c;
}

std::vector<uint8_t> difference_picture(const uint8_t* frame, const uint8_t* reference, int width,
                                        int height, int channel) {
  const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
  std::vector<uint8_t> out(n * 4);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* f = frame + i * 4;
    const uint8_t* r = reference + i * 4;
    uint8_t* o = &out[i * 4];
    const int d = std::max({std::abs(f[0] - r[0]), std::abs(f[1] - r[1]), std::abs(f[2] - r[2])});
    if (d > channel) {
      o[0] = 255, o[1] = 0, o[2] = 255;
    } else {
      const int grey = (f[0] * 3 + f[1] * 6 + f[2]) / 10;
      o[0] = o[1] = o[2] = static_cast<uint8_t>(160 + grey * 80 / 255);
    }
    o[3] = 255;
  }
  return out;
}

std::string beside_reference(const std::string& reference, const char* suffix) {
  std::string base = reference;
  if (base.size() > 4) {
    std::string ext = base.substr(base.size() - 4);
    for (char& ch : ext) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    if (ext == ".png") base.resize(base.size() - 4);
  }
  return base + suffix;
}

namespace {

// A reference as read from its file: its pixels, or why it could not be read.
struct Reference {
  int line = 0;  // the check's line in the script
  std::string path;
  bool read = false;
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  std::string why;
};

Reference read_reference(int line, const std::string& path) {
  Reference r;
  r.line = line;
  r.path = path;
  r.read = read_png_file(path, r.rgba, r.width, r.height, r.why);
  return r;
}

// Reading the references ahead of their frames. Decoding a frame-sized PNG
// takes several frames' time; a thread reads the references in the order of
// their checks while the program draws the frames before them, so a check
// costs its frame only the read-back and the comparison. The thread holds at
// most kAhead pictures that no check has taken yet.
//
// Exit never waits for the thread: it touches only what it made itself and
// this state, which is never destroyed, so it may simply stop with the
// process. A forked child has no such thread and reads its references
// itself, without touching the state (its lock may have been held at the
// fork).
class ReadAhead {
 public:
  static constexpr size_t kAhead = 2;

  explicit ReadAhead(std::vector<std::pair<int, std::string>> todo)
      : todo_(std::move(todo)), process_(this_process_id()) {}

  bool start() {
#ifdef __EMSCRIPTEN__
    return false;  // the browser build has one thread: each check reads its own
#endif
    try {
      std::thread([this] { work(); }).detach();
      return true;
    } catch (const std::system_error&) {
      return false;  // no thread to be had: each check reads its own
    }
  }

  // The reference of the check at `line`, once read (waiting for it if it is
  // being read); nothing when it is not one this process reads ahead.
  std::optional<Reference> take(int line, const std::string& path) {
    if (this_process_id() != process_) return std::nullopt;
    size_t index = 0;
    while (index < todo_.size() && todo_[index].first != line) ++index;
    if (index == todo_.size() || todo_[index].second != path) return std::nullopt;
    std::unique_lock lock(mutex_);
    while (taken_ <= index) {
      changed_.wait(lock, [this] { return !ready_.empty(); });
      Reference r = std::move(ready_.front());
      ready_.pop_front();
      ++taken_;
      changed_.notify_all();
      if (taken_ == index + 1) return r;
    }
    return std::nullopt;  // taken before: read it again
  }

 private:
  void work() {
    for (const auto& [line, path] : todo_) {
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return ready_.size() < kAhead; });
      }
      Reference r = read_reference(line, path);
      std::lock_guard lock(mutex_);
      ready_.push_back(std::move(r));
      changed_.notify_all();
    }
  }

  const std::vector<std::pair<int, std::string>> todo_;  // line and path, in check order
  const unsigned long process_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Reference> ready_;
  size_t taken_ = 0;  // references handed to their checks (or passed over)
};

ReadAhead* g_read_ahead = nullptr;

}  // namespace

void read_references_ahead(const std::vector<ScriptAction>& actions) {
  // A recording writes pictures as the run goes: its checks read theirs then.
  if (g_read_ahead != nullptr || update_references() || recording()) return;
  // So does a check of a picture the run's own `screenshot` writes.
  const auto where = [](const std::string& path) {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(path, ec);
    return (ec ? std::filesystem::path(path) : p).lexically_normal();
  };
  std::vector<std::filesystem::path> written;
  for (const ScriptAction& a : actions) {
    if (a.verb == ScriptVerb::Screenshot) written.push_back(where(a.path));
  }
  std::vector<std::pair<int, std::string>> todo;
  for (const ScriptAction& a : actions) {
    if (a.verb == ScriptVerb::Expect &&
        std::find(written.begin(), written.end(), where(a.path)) == written.end()) {
      todo.emplace_back(a.line, a.path);
    }
  }
  if (todo.empty()) return;
  auto* ahead = new ReadAhead(std::move(todo));
  if (ahead->start()) {
    g_read_ahead = ahead;
  } else {
    delete ahead;
  }
}

void remove_failure_pictures(const std::string& reference) {
  std::error_code ec;
  std::filesystem::remove(beside_reference(reference, ".actual.png"), ec);
  std::filesystem::remove(beside_reference(reference, ".diff.png"), ec);
}

bool run_frame_check(const ScriptAction& check, const std::string& script, long frame,
                     const std::vector<uint8_t>& rgba, int width, int height) {
  ++g_counts.run;
  const std::string where =
      script + ":" + std::to_string(check.line) + ": frame " + std::to_string(frame);
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  if (update_references()) {
    if (write_frame(check.path, rgba, width, height)) {
      remove_failure_pictures(check.path);
      report(where, "reference written to " + check.path + " (" + size + ")");
      return true;
    }
    ++g_counts.failed;
    report(where, "cannot write reference " + check.path);
    return false;
  }

  const std::string actual = beside_reference(check.path, ".actual.png");
  std::optional<Reference> ahead;
  if (g_read_ahead != nullptr) ahead = g_read_ahead->take(check.line, check.path);
  const Reference ref = ahead ? std::move(*ahead) : read_reference(check.line, check.path);
  const std::vector<uint8_t>& reference = ref.rgba;
  std::string fault;
  if (!ref.read) {
    fault = "reference " + check.path + ": " + ref.why + " (frame is " + size + ")";
  } else if (ref.width != width || ref.height != height) {
    fault = "reference " + check.path + " is " + std::to_string(ref.width) + "x" +
            std::to_string(ref.height) + ", the frame " + size;
  }
  if (!fault.empty()) {
    ++g_counts.failed;
    remove_failure_pictures(check.path);  // no difference picture this time
    const bool wrote = write_frame(actual, rgba, width, height);
    report(where, fault + "; drawn: " + (wrote ? actual : "(cannot write " + actual + ")"));
    return false;
  }

  const Comparison c =
      compare_frames(rgba.data(), reference.data(), width, height, check.tolerance);
  if (c.passed) {
    remove_failure_pictures(check.path);
    return true;
  }
  ++g_counts.failed;
  const std::string diff = beside_reference(check.path, ".diff.png");
  const bool wrote_actual = write_frame(actual, rgba, width, height);
  const bool wrote_diff = write_frame(
      diff,
      difference_picture(rgba.data(), reference.data(), width, height, check.tolerance.channel),
      width, height);
  report(where, std::to_string(c.differing) + " pixels differ by more than " +
                    std::to_string(check.tolerance.channel) + " (largest channel difference " +
                    std::to_string(c.largest) + ", within (" + std::to_string(c.left) + "," +
                    std::to_string(c.top) + ")-(" + std::to_string(c.right) + "," +
                    std::to_string(c.bottom) +
                    ")); drawn: " + (wrote_actual ? actual : "(cannot write " + actual + ")") +
                    ", difference: " + (wrote_diff ? diff : "(cannot write " + diff + ")"));
  return false;
}

int finish_frame_checks(const std::vector<const ScriptAction*>& unrun, const std::string& script,
                        long last_frame) {
  for (const ScriptAction* check : unrun) {
    ++g_counts.run;
    ++g_counts.failed;
    report(script + ":" + std::to_string(check->line),
           "frame " + std::to_string(check->frame) + " was never drawn (the last was frame " +
               std::to_string(last_frame) + "); " + check->path + " not checked");
  }
  if (g_counts.failed == 0) return 0;
  std::fprintf(stderr, "%s: %d of %d frame checks failed\n", script.c_str(), g_counts.failed,
               g_counts.run);
  std::fflush(stderr);
  return kExpectFailedExit;
}

}  // namespace vlmr::drive
