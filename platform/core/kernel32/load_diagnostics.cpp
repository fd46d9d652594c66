// Naming the files a program could not use (see load_diagnostics.h).
#include "load_diagnostics.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace vlmr {

namespace {

// Counts a variable only when it is set and non-empty, so an empty value (VELMORA_SCRIPT=) does
// not turn diagnostics on.
bool variable_given(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

// Read at each report, not once: only a file that could not be used asks.
bool load_diagnostics_on() {
  const char* value = std::getenv("VELMORA_LOAD_DIAGNOSTICS");
  // An explicit setting wins: any non-empty value but "0" turns reports on, and "0" turns them off
  // even while a script or recording drives the program.
  if (value != nullptr && *value != '\0') return std::strcmp(value, "0") != 0;
  return variable_given("VELMORA_SCRIPT") || variable_given("VELMORA_RECORD");
}

std::string bitmap_file_problem(const char* file) {
  if (file == nullptr || *file == '\0') return "no file name";
  std::error_code ec;
  const std::filesystem::path path(file);
  // The error_code overload does not throw, and status follows symbolic links, so a link to a
  // regular file passes.
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (!std::filesystem::exists(status)) return "no such file";
  if (!std::filesystem::is_regular_file(status)) return "not a regular file";
  std::FILE* f = std::fopen(file, "rb");
  if (f == nullptr) return std::string("cannot be opened (") + std::strerror(errno) + ")";
  unsigned char header[2] = {};
  // Only the two signature bytes are read; a one-byte or empty file gives "too short".
  const size_t got = std::fread(header, 1, sizeof header, f);
  std::fclose(f);
  if (got < sizeof header) return "too short for a bitmap file";
  if (header[0] != 'B' || header[1] != 'M') return "not a bitmap file (no \"BM\" signature)";
  return "";
}

void report_unusable(const char* routine, const char* file) {
  if (!load_diagnostics_on()) return;
  std::string why = bitmap_file_problem(file);
  // An empty reason means the file looks like a bitmap, so its contents must be what failed.
  if (why.empty()) why = "the bitmap cannot be decoded";
  std::fprintf(stderr, "velmora: %s cannot use \"%s\": %s\n", routine, file ? file : "",
               why.c_str());
  std::fflush(stderr);
}

}  // namespace vlmr
