// Naming the files a program could not use. A bitmap file that LoadImageA
// cannot load is passed over in silence, as on Win32 (the library leaves the
// surface untextured, the button unpainted); when the environment asks for it
// (VELMORA_LOAD_DIAGNOSTICS=1), and whenever a script (VELMORA_SCRIPT) or a
// recording (VELMORA_RECORD) drives the program, the platform also writes one
// line to stderr naming the file and why, so a failed frame check points at a
// texture that was not found. Our own LoadImageA reports here; the Windows
// build's driver redirects the program's LoadImageA to report the same way.
#pragma once

#include <string>

namespace vlmr {

// True when unusable files are to be named on stderr.
bool load_diagnostics_on();

// Why `file` cannot be a bitmap file at all: missing, not a regular file,
// unreadable, too short or without the "BM" signature. Empty when it looks
// like a bitmap file.
std::string bitmap_file_problem(const char* file);

// Writes "velmora: ROUTINE cannot use "FILE": WHY" when diagnostics are on
// (ROUTINE: the call that could not load it). A file that looks like a bitmap
// gets "the bitmap cannot be decoded" as its reason.
void report_unusable(const char* routine, const char* file);

}  // namespace vlmr
