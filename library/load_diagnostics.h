// Opt-in diagnostics of the file loaders. A texture or bitmap file the library
// cannot use is passed over in silence (the surface stays untextured, the
// button unpainted); with VELMORA_LOAD_DIAGNOSTICS=1 in the environment each
// loader also writes one line to stderr naming the file and why.
#pragma once

#include <string>

namespace vlmr {

// True when the environment asks for load diagnostics.
bool load_diagnostics_on();

// Why `file` cannot be a bitmap file at all: missing, not a regular file,
// unreadable, too short or without the "BM" signature. Empty when it looks
// like a bitmap file.
std::string bitmap_file_problem(const char* file);

// Writes "velmora: LOADER cannot use "FILE": WHY" when diagnostics are on.
// A file that looks like a bitmap gets `fallback` as its reason.
void report_unusable(const char* loader, const char* file, const std::string& fallback);

}  // namespace vlmr
