// Frame checks against reference pictures (see expect.h).
#include "expect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "png_read.h"
#include "vlmr_platform.h"

namespace vlmr::drive {
namespace {

// Totals shared by run_frame_check and finish_frame_checks over the whole run: each check adds one
// to run, and each failing check, including one whose frame was never drawn, adds one to failed.
struct CheckCounts {
  int run = 0;
  int failed = 0;
};
CheckCounts g_counts;

// Exits with status 2 after printing, so a bad setting stops the program instead of running checks
// in an unknown mode.
[[noreturn]] void fail_setting(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  std::exit(2);
}

}  // namespace

bool update_references() {
  // Read once on the first call and kept: unset, empty or "0" means compare, "1" means write
  // references, and any other value ends the program through fail_setting.
  static const bool update = [] {
    const char* s = std::getenv("VELMORA_UPDATE_REFERENCES");
    if (s == nullptr || *s == '\0' || std::strcmp(s, "0") == 0) return false;
    if (std::strcmp(s, "1") == 0) return true;
    fail_setting(std::string("VELMORA_UPDATE_REFERENCES: '") + s + "' is neither 0 nor 1");
  }();
  return update;
}

namespace {

// A non-negative pixel count wins; otherwise the percentage of the frame's area is rounded down,
// e.g. 640x480 at 0.5 percent allows floor(307200 * 0.005) = 1536 pixels.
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

// Alpha is forced to 255 on a copy so the PNG is opaque whatever alpha the frame held; an empty
// buffer counts as a failed write without calling the writer.
bool write_frame(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
  std::vector<uint8_t> opaque = rgba;
  for (size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
  return !opaque.empty() && VlmrWritePng(path.c_str(), opaque.data(), width, height);
}

Comparison compare_frames(const uint8_t* frame, const uint8_t* reference, int width, int height,
                          const Tolerance& tolerance) {
  Comparison c;
  // left and top start one past the last pixel so that the first differing pixel's min pulls them
  // in; with no differing pixel they are reset to 0 below.
  c.left = width;
  c.top = height;
  for (int y = 0; y < height; ++y) {
    const uint8_t* f = frame + static_cast<size_t>(y) * width * 4;
    const uint8_t* r = reference + static_cast<size_t>(y) * width * 4;
    // Rows that match byte for byte but for alpha are the common case.
    for (int x = 0; x < width; ++x, f += 4, r += 4) {
      // Alpha is never compared, only the three colour channels.
      if (f[0] == r[0] && f[1] == r[1] && f[2] == r[2]) continue;
      // A pixel's difference is its largest channel difference, e.g. (10,200,30) against
      // (12,190,30) gives 10; largest records it even when it is within tolerance.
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
  // Passing allows up to allowed_pixels differing pixels, so a frame can pass with a non-zero
  // differing count.
  c.passed = c.differing <= allowed_pixels(tolerance, width, height);
  return c;
}

// Pixels that differ by more than channel come out magenta; the rest come out as a pale grey of
// the frame's pixel, so the differences stand out.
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
      // Weights 3, 6 and 1 out of 10 give a brightness from 0 to 255.
      const int grey = (f[0] * 3 + f[1] * 6 + f[2]) / 10;
      // The brightness is squeezed into 160..240: black gives 160 and white gives 160 + 255*80/255
      // = 240.
      o[0] = o[1] = o[2] = static_cast<uint8_t>(160 + grey * 80 / 255);
    }
    o[3] = 255;
  }
  return out;
}

// Strips a trailing ".png" in any letter case, e.g. "shots/Title.PNG" with ".diff.png" gives
// "shots/Title.diff.png"; a name of four characters or fewer is kept whole.
std::string beside_reference(const std::string& reference, const char* suffix) {
  std::string base = reference;
  if (base.size() > 4) {
    std::string ext = base.substr(base.size() - 4);
    for (char& ch : ext) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    if (ext == ".png") base.resize(base.size() - 4);
  }
  return base + suffix;
}

// In update mode the frame replaces the reference and the check passes. Otherwise, an unreadable
// or differently sized reference fails, and the drawn frame is saved beside it. A failed
// comparison saves both the drawn frame and the difference picture. Returns whether the check
// passed.
bool run_frame_check(const ScriptAction& check, const std::string& script, long frame,
                     const std::vector<uint8_t>& rgba, int width, int height) {
  ++g_counts.run;
  const std::string where =
      script + ":" + std::to_string(check.line) + ": frame " + std::to_string(frame);
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  if (update_references()) {
    if (write_frame(check.path, rgba, width, height)) {
      report(where, "reference written to " + check.path + " (" + size + ")");
      return true;
    }
    ++g_counts.failed;
    report(where, "cannot write reference " + check.path);
    return false;
  }

  const std::string actual = beside_reference(check.path, ".actual.png");
  std::vector<uint8_t> reference;
  int ref_width = 0, ref_height = 0;
  std::string why;
  std::string fault;
  if (!read_png_file(check.path, reference, ref_width, ref_height, why)) {
    fault = "reference " + check.path + ": " + why + " (frame is " + size + ")";
  } else if (ref_width != width || ref_height != height) {
    fault = "reference " + check.path + " is " + std::to_string(ref_width) + "x" +
            std::to_string(ref_height) + ", the frame " + size;
  }
  if (!fault.empty()) {
    ++g_counts.failed;
    const bool wrote = write_frame(actual, rgba, width, height);
    report(where, fault + "; drawn: " + (wrote ? actual : "(cannot write " + actual + ")"));
    return false;
  }

  const Comparison c =
      compare_frames(rgba.data(), reference.data(), width, height, check.tolerance);
  if (c.passed) return true;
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

// Each action in unrun counts as both run and failed, since its frame was never drawn. Returns 0
// only when no check failed in the whole run; otherwise it prints the totals and returns
// kExpectFailedExit.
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
