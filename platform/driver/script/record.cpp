// The recorder of VELMORA_RECORD (see record.h).
#include "record.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "driver.h"
#include "expect.h"
#include "frame_clock.h"
#include "process_id.h"
#include "script.h"
#ifndef _WIN32
#include <unistd.h>
#endif

namespace vlmr::drive {
namespace {

// The state of one recording, made at most once per process through recorder(). shot_held follows
// the shot key so that auto-repeated downs ask for no extra shot. shot_wanted is set by a press
// and cleared by the next record_before_present. The move_ fields hold at most one waiting mouse
// move, so the moves of one frame merge into the last.
struct Recorder {
  std::FILE* file = nullptr;
  std::string path;
  std::string folder;  // with its trailing separator, or empty
  std::string stem;    // the file's name without extension
  int shot_key = VK_F12;
  bool shot_held = false;
  bool shot_wanted = false;
  int shots = 0;
  long presented = 0;  // frames presented so far
  bool header = false;
  bool move_waiting = false;
  long move_frame = 0;
  int move_x = 0, move_y = 0;
  unsigned long process = this_process_id();  // the process that records
};

// Set together with recorder()'s static, so close_at_exit and record_wants_shot can read the
// recorder without opening it; record_wants_shot therefore answers false until recorder() has run
// once.
Recorder* g_recorder = nullptr;

// Only by the process that records: a forked child's copy of the file's
// buffer holds lines the recording already has, or will have.
void close_at_exit() {
  if (g_recorder != nullptr && g_recorder->file != nullptr &&
      this_process_id() == g_recorder->process) {
    std::fclose(g_recorder->file);
    g_recorder->file = nullptr;
  }
}

// Gives null when VELMORA_RECORD is unset or empty, so nothing is recorded. A bad shot key or a
// file that cannot be opened is reported through fail_setting, before any line is written.
Recorder* open_recorder() {
  const char* s = std::getenv("VELMORA_RECORD");
  if (s == nullptr || *s == '\0') return nullptr;
  auto* r = new Recorder;
  r->path = s;
  if (const char* k = std::getenv("VELMORA_RECORD_SHOT"); k && *k) {
    r->shot_key = key_code(k);
    if (r->shot_key < 0) fail_setting(std::string("VELMORA_RECORD_SHOT: '") + k + "' is not a key name");
  }
  r->file = std::fopen(s, "w");
  if (r->file == nullptr) {
    fail_setting("VELMORA_RECORD: cannot write " + r->path + ": " + std::strerror(errno));
  }
  // For example "runs/demo.rec" gives folder "runs/" and stem "demo". A name that only starts with
  // a dot, such as ".rec", keeps its whole stem because of the dot > 0 test, and "a.b.c" becomes
  // "a.b".
  const size_t slash = r->path.find_last_of("/\\");
  r->folder = slash == std::string::npos ? "" : r->path.substr(0, slash + 1);
  r->stem = slash == std::string::npos ? r->path : r->path.substr(slash + 1);
  if (const size_t dot = r->stem.rfind('.'); dot != std::string::npos && dot > 0) {
    r->stem.resize(dot);
  }
  // Registered only once the file is open, so close_at_exit always finds a file to close in the
  // recording process.
  std::atexit(close_at_exit);
  return r;
}

Recorder* recorder() {
  // The static's initializer runs open_recorder once on the first call, including when it gives
  // null, and sets g_recorder in the same step.
  static Recorder* r = g_recorder = open_recorder();
  return r;
}

// The frame a line for input arriving now is played after.
long input_frame(const Recorder& r) { return r.presented > 0 ? r.presented : 1; }

void line(Recorder& r, long frame, const std::string& text) {
  std::fprintf(r.file, "%ld %s\n", frame, text.c_str());
}

// Writes the waiting move with its own frame. It is called before every other line, so the lines
// stay in the order the input came.
void flush_move(Recorder& r) {
  if (!r.move_waiting) return;
  r.move_waiting = false;
  line(r, r.move_frame, "mouse move " + std::to_string(r.move_x) + " " + std::to_string(r.move_y));
}

// The buffer is one byte larger than the read, so it stays terminated. A failed readlink gives an
// empty name, and only the part after the last separator is kept.
std::string program_name() {
  char buffer[4096] = {};
#ifdef _WIN32
  const DWORD n = GetModuleFileNameA(nullptr, buffer, sizeof buffer - 1);
  std::string name(buffer, n);
#else
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  std::string name(buffer, n > 0 ? static_cast<size_t>(n) : 0);
#endif
  const size_t slash = name.find_last_of("/\\");
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// Every header line starts with '#', so parse_script skips it as a comment when the file is
// replayed.
void write_header(Recorder& r, HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  std::fprintf(r.file,
               "# recorded from %s with VELMORA_RECORD\n"
               "# screen %dx%d, client area %ldx%ld, frame rate %d\n"
               "# shot key %s: expect lines check the frames against the pictures beside "
               "this file\n",
               program_name().c_str(), GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
               static_cast<long>(client.right - client.left),
               static_cast<long>(client.bottom - client.top), frame_clock_rate(),
               key_name(r.shot_key).c_str());
  r.header = true;
}

}  // namespace

bool recording() { return recorder() != nullptr; }

void record_before_present(HWND window, long frame, std::vector<uint8_t>& pixels, int& width,
                           int& height, bool& have_pixels) {
  Recorder* r = recorder();
  if (r == nullptr) return;
  if (!r->header) write_header(*r, window);
  if (!r->shot_wanted) return;
  r->shot_wanted = false;
  // The request is already cleared, so a frame that was not read back loses this shot and the next
  // press must ask again.
  if (!have_pixels) return;  // the caller reads the frame when a shot is wanted
  // The counter goes up before the write, so the first shot is NAME-1.png and a failed write still
  // uses its number.
  const std::string name = r->stem + "-" + std::to_string(++r->shots) + ".png";
  const std::string path = r->folder + name;
  if (!write_frame(path, pixels, width, height)) {
    std::fprintf(stderr, "VELMORA_RECORD: frame %ld: cannot write %s\n", frame, path.c_str());
    return;
  }
  remove_failure_pictures(path);
  flush_move(*r);
  // The name is relative, so parse_script's resolve_expect_path finds the picture beside the
  // script file.
  line(*r, frame, "expect " + name);
  std::fprintf(stderr, "VELMORA_RECORD: frame %ld: reference written to %s\n", frame, path.c_str());
}

bool record_wants_shot() { return g_recorder != nullptr && g_recorder->shot_wanted; }

void record_after_present(long frame) {
  Recorder* r = recorder();
  if (r == nullptr) return;
  // Later input is tagged with this frame. The flush puts each frame's lines in the file as it is
  // presented.
  r->presented = frame;
  flush_move(*r);
  std::fflush(r->file);
}

bool record_takes_key(HWND, int vk, bool down) {
  Recorder* r = recorder();
  // Both the down and the up of the shot key are taken, so the program sees neither of them.
  if (r == nullptr || vk != r->shot_key) return false;
  if (down && !r->shot_held) r->shot_wanted = true;  // a held key's repeats take no more
  r->shot_held = down;
  return true;
}

void record_input(HWND, UINT message, int a, int b) {
  Recorder* r = recorder();
  if (r == nullptr) return;
  const long frame = input_frame(*r);
  if (message == WM_MOUSEMOVE) {
    // A move in the same frame overwrites the waiting one. A move in a later frame first writes
    // out the earlier frame's move.
    if (r->move_waiting && r->move_frame != frame) flush_move(*r);
    r->move_waiting = true;
    r->move_frame = frame;
    r->move_x = a;
    r->move_y = b;
    return;
  }
  flush_move(*r);
  const std::string at = " " + std::to_string(a) + " " + std::to_string(b);
  switch (message) {
    case WM_KEYDOWN:
      line(*r, frame, "key down " + key_name(a));
      break;
    case WM_KEYUP:
      line(*r, frame, "key up " + key_name(a));
      break;
    case WM_LBUTTONDOWN:
      line(*r, frame, "mouse down left" + at);
      break;
    case WM_LBUTTONUP:
      line(*r, frame, "mouse up left" + at);
      break;
    case WM_RBUTTONDOWN:
      line(*r, frame, "mouse down right" + at);
      break;
    case WM_RBUTTONUP:
      line(*r, frame, "mouse up right" + at);
      break;
    case WM_MBUTTONDOWN:
      line(*r, frame, "mouse down middle" + at);
      break;
    case WM_MBUTTONUP:
      line(*r, frame, "mouse up middle" + at);
      break;
    case WM_SIZE:
      line(*r, frame, "resize" + at);
      break;
    case WM_CLOSE:
      line(*r, frame, "close");
      break;
    // Other messages write nothing, but any waiting move has already been flushed above.
    default:
      break;
  }
}

}  // namespace vlmr::drive
