// Reference pictures of frame checks on arbitrary bytes: the file is read and
// decoded as a check reads it, and whatever decodes is a whole opaque RGBA
// picture within the size limit that compares equal with itself.
#include <cstdlib>

#include "expect.h"
#include "fuzz_file.h"
#include "png_read.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = vlmr_fuzz::input_file().write(data, size);
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  std::string why;
  if (!vlmr::drive::read_png_file(path, rgba, width, height, why)) {
    if (why.empty()) std::abort();  // a refusal says why
    return 0;
  }
  if (width < 1 || height < 1 || width > vlmr::drive::kMaxPngSide ||
      height > vlmr::drive::kMaxPngSide ||
      rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    std::abort();
  }
  for (size_t i = 3; i < rgba.size(); i += 4) {
    if (rgba[i] != 255) std::abort();
  }
  if (!vlmr::drive::compare_frames(rgba.data(), rgba.data(), width, height,
                                   vlmr::Tolerance{0, 0, 0})
           .passed) {
    std::abort();
  }
  return 0;
}
