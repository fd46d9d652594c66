// Temporary folders and small files for the tests of the Windows build (the
// Linux build has them beside its child-process helper).
#ifdef _WIN32
#include "child_process.h"
#include "vlmr_platform.h"

#include <filesystem>
#include <fstream>

namespace vlmr_test {

std::string make_temp_dir(const std::string& prefix) {
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) return {};
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path dir =
        base / (prefix + "-" + std::to_string(GetCurrentProcessId()) + "-" +
                std::to_string(GetTickCount() + attempt));
    if (std::filesystem::create_directory(dir, ec)) return dir.generic_string();
  }
  return {};
}

bool write_file(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << text;
  return static_cast<bool>(f);
}

}  // namespace vlmr_test
#endif
