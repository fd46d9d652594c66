// Reading a reference picture's file (see png_read.h); the decoding is the
// build's own (png_read_libpng.cpp, png_read_stb.cpp).
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "png_read.h"

namespace vlmr::drive {

bool read_png_file(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height,
                   std::string& why) {
  std::error_code ec;
  const auto kind = std::filesystem::status(path, ec).type();
  if (kind == std::filesystem::file_type::not_found) {
    why = "cannot open: " + std::string(std::strerror(ENOENT));
    return false;
  }
  // A FIFO or device is never opened: it could block or never end.
  if (kind != std::filesystem::file_type::regular) {
    why = "cannot open: not a regular file";
    return false;
  }
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    why = "cannot open: " + ec.message();
    return false;
  }
  if (size > kMaxPngFileSize) {
    why = "larger than " + std::to_string(kMaxPngFileSize >> 20) + " MiB";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = "cannot open: " + std::string(std::strerror(errno));
    return false;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<size_t>(in.gcount()));
  return decode_png(bytes.data(), bytes.size(), rgba, width, height, why);
}

}  // namespace vlmr::drive
