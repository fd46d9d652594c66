// The fuzz input as a file the loaders open by name: an in-memory file
// (memfd) reached through /proc/self/fd, rewritten for every input, so the
// loaders take the same open-and-read path as for a file on disk without a
// disk write per input.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace vlmr_fuzz {

class InputFile {
 public:
  InputFile() {
    fd_ = memfd_create("fuzz-input.bmp", MFD_CLOEXEC);
    if (fd_ < 0) {
      std::perror("memfd_create");
      std::abort();
    }
    path_ = "/proc/self/fd/" + std::to_string(fd_);
  }
  // Replaces the file's contents with data[0..size).
  const char* write(const uint8_t* data, size_t size) {
    if (ftruncate(fd_, 0) != 0 || (size > 0 && pwrite(fd_, data, size, 0) != ssize_t(size))) {
      std::perror("fuzz input file");
      std::abort();
    }
    return path_.c_str();
  }

 private:
  int fd_ = -1;
  std::string path_;
};

// One file for the whole run.
inline InputFile& input_file() {
  static InputFile f;
  return f;
}

}  // namespace vlmr_fuzz
