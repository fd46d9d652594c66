// Opt-in diagnostics of the file loaders (see load_diagnostics.h).
#include "load_diagnostics.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace vlmr {

bool load_diagnostics_on() {
  const char* value = std::getenv("VELMORA_LOAD_DIAGNOSTICS");
  return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

std::string bitmap_file_problem(const char* file) {
  if (file == nullptr || *file == '\0') return "no file name";
  std::error_code ec;
  const std::filesystem::path path(file);
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (!std::filesystem::exists(status)) return "no such file";
  if (!std::filesystem::is_regular_file(status)) return "not a regular file";
  std::FILE* f = std::fopen(file, "rb");
  if (f == nullptr) return std::string("cannot be opened (") + std::strerror(errno) + ")";
  unsigned char header[2] = {};
  const size_t got = std::fread(header, 1, sizeof header, f);
  std::fclose(f);
  if (got < sizeof header) return "too short for a bitmap file";
  if (header[0] != 'B' || header[1] != 'M') return "not a bitmap file (no \"BM\" signature)";
  return "";
}

void report_unusable(const char* loader, const char* file, const std::string& fallback) {
  if (!load_diagnostics_on()) return;
  std::string why = bitmap_file_problem(file);
  if (why.empty()) why = fallback;
  std::fprintf(stderr, "velmora: %s cannot use \"%s\": %s\n", loader, file ? file : "",
               why.c_str());
}

}  // namespace vlmr
