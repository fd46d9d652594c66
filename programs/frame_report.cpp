#include "frame_report.h"

namespace skeleton {
namespace {

void add_mark(std::string& marks, const char* name) {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count();
  marks += name;
  marks += ' ';
  marks += std::to_string(ns);
  marks += '\n';
}

// The trace columns of the program attached last; the driver calls this
// after each present.
StateLine g_state = nullptr;
std::string g_columns;

const char* state_columns() {
  g_columns = g_state ? g_state() : std::string();
  return g_columns.c_str();
}

}  // namespace

FrameReport::FrameReport() { add_mark(marks_, "start"); }

void FrameReport::phase_ends(const char* name) {
  if (!handed_over_) add_mark(marks_, name);
}

void FrameReport::attach(HWND window, StateLine state) {
  window_ = window;
  g_state = state;
  if (state != nullptr) {
    SetPropA(window, "VelmoraTraceColumns", reinterpret_cast<HANDLE>(&state_columns));
  }
}

void FrameReport::frame_drawn() {
  if (handed_over_) return;
  add_mark(marks_, "first_draw");
  handed_over_ = true;
  // Read by the driver once the first present has ended; marks_ no longer changes.
  if (window_ != nullptr) SetPropA(window_, "VelmoraStartUpMarks", marks_.data());
}

}  // namespace skeleton
