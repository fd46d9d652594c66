// The programs' part of the run reports (see frame_report.h).
#include "frame_report.h"

#include <cstdlib>

namespace skeleton {
namespace {

constexpr const char* kColumns = "VelmoraTraceColumns";
constexpr const char* kMarks = "VelmoraStartUpMarks";

bool report_asked(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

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

FrameReport::FrameReport()
    : on_(report_asked("VELMORA_TRACE") || report_asked("VELMORA_TIMING")) {
  add_mark(marks_, "start");
}

void FrameReport::phase_ends(const char* name) {
  if (!handed_over_) add_mark(marks_, name);
}

void FrameReport::attach(HWND window, StateLine state) {
  window_ = window;
  g_state = state;
  if (on_ && state != nullptr && window != nullptr) {
    columns_set_ = SetPropA(window, kColumns, reinterpret_cast<HANDLE>(&state_columns)) != FALSE;
  }
}

void FrameReport::frame_drawn() {
  if (handed_over_) return;
  add_mark(marks_, "first_draw");
  handed_over_ = true;
  // Read by the driver once the first present has ended; marks_ no longer changes.
  if (on_ && window_ != nullptr) marks_set_ = SetPropA(window_, kMarks, marks_.data()) != FALSE;
}

void FrameReport::frame_presented() {
  if (!marks_set_) return;
  marks_set_ = false;
  if (IsWindow(window_)) RemovePropA(window_, kMarks);
}

// A window already destroyed (its close button) took its properties with it.
void FrameReport::detach() {
  frame_presented();
  if (columns_set_ && IsWindow(window_)) RemovePropA(window_, kColumns);
  columns_set_ = false;
  window_ = nullptr;
}

}  // namespace skeleton
