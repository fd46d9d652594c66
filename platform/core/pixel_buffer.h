// The pixel storage of a bitmap: one block of a size fixed when it is made.
// Bitmaps decoded from files are read straight into an uninitialised block;
// DIB sections start zeroed, as on Win32, from calloc, which for large blocks
// gets fresh zero pages from the kernel instead of writing zeros itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace vlmr {

class PixelBuffer {
 public:
  PixelBuffer() = default;

  // Both give an empty buffer when the memory cannot be had.
  static PixelBuffer uninitialised(size_t bytes) {
    return PixelBuffer(static_cast<uint8_t*>(std::malloc(bytes ? bytes : 1)), bytes);
  }
  static PixelBuffer zeroed(size_t bytes) {
    return PixelBuffer(static_cast<uint8_t*>(std::calloc(bytes ? bytes : 1, 1)), bytes);
  }

  uint8_t* data() { return block_.get(); }
  const uint8_t* data() const { return block_.get(); }
  size_t size() const { return size_; }
  // False when the allocation failed.
  explicit operator bool() const { return block_ != nullptr; }

 private:
  struct Free {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  PixelBuffer(uint8_t* block, size_t bytes) : block_(block), size_(block ? bytes : 0) {}

  std::unique_ptr<uint8_t[], Free> block_;
  size_t size_ = 0;
};

}  // namespace vlmr
