#include "file_read.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vlmr::file {

RegularFile::RegularFile(const char* path) {
  if (!path || !*path) return;
  // O_NONBLOCK so that opening a FIFO returns at once; the type is then
  // checked on the open descriptor, so the name cannot change in between.
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
    ::close(fd);
    return;
  }
  fd_ = fd;
  size_ = static_cast<uint64_t>(st.st_size);
}

RegularFile::~RegularFile() {
  if (fd_ >= 0) ::close(fd_);
}

size_t RegularFile::read_some(uint64_t offset, void* out, size_t count) const {
  if (fd_ < 0) return 0;
  auto* to = static_cast<unsigned char*>(out);
  size_t done = 0;
  while (done < count) {
    const uint64_t at = offset + done;
    if (at > static_cast<uint64_t>(INT64_MAX)) break;
    const ssize_t n = ::pread(fd_, to + done, count - done, static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

bool RegularFile::read_at(uint64_t offset, void* out, size_t count) const {
  return read_some(offset, out, count) == count;
}

}  // namespace vlmr::file
