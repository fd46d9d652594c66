// Room kernel32: global memory (global_memory.cpp), reading the files the
// platform loads by name (this reader) and naming those a program could not
// use (load_diagnostics.h).
//
// Reading files that the platform loads by name (bitmaps, cursors): regular
// files only, read at known offsets, never more than the caller asks for.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vlmr::file {

// A regular file open for reading. A name that is missing, unreadable, or
// names a directory, FIFO, socket or device gives a closed file; opening
// never blocks (a FIFO without a writer would otherwise hang the caller).
class RegularFile {
 public:
  explicit RegularFile(const char* path);
  ~RegularFile();
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  explicit operator bool() const { return fd_ >= 0; }
  // The file's size as the file system reports it when it was opened.
  uint64_t size() const { return size_; }
  // Reads exactly `count` bytes at `offset`; false if the file ends first or
  // a read fails.
  bool read_at(uint64_t offset, void* out, size_t count) const;
  // Reads up to `count` bytes at `offset`; the number read (0 at the end or
  // on a failed read).
  size_t read_some(uint64_t offset, void* out, size_t count) const;

 private:
  int fd_ = -1;
  uint64_t size_ = 0;
};

}  // namespace vlmr::file
