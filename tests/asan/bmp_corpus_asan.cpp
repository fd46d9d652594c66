// Every corpus file through the decoder under AddressSanitizer: whole, and
// cut short at every length in the headers and at intervals in the pixels.
#include "bmp_corpus_cases.h"
#include "bmp_decode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

// No corpus file may make the decoder ask for more than this; a larger
// request is reported as an error instead of being attempted. The second
// option is the one every sanitizer-built executable carries
// (tests/sanitizers/runtime_options.cpp says why).
extern "C" const char* __asan_default_options() {
  return "max_allocation_size_mb=64:intercept_tls_get_addr=0";
}

namespace {

namespace fs = std::filesystem;

// Every regular .bmp file of a corpus's g/, q/ and b/, as full paths.
std::vector<std::string> files_of(const std::string& root) {
  std::vector<std::string> paths;
  for (const char* dir : {"g", "q", "b"}) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(root + dir, ec)) {
      if (entry.path().extension() == ".bmp" && entry.is_regular_file()) {
        paths.push_back(entry.path().string());
      }
    }
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

// Decodes the first `size` bytes from a heap block of exactly that size, so
// a read one past the end lands in ASan's red zone.
void decode_exactly(const std::vector<uint8_t>& bytes, size_t size) {
  const auto block = std::make_unique<uint8_t[]>(size);
  std::copy_n(bytes.begin(), size, block.get());
  const auto img = vlmr::bmp::decode(block.get(), size);
  if (!img) return;
  const size_t rows = size_t(img->height);
  ASSERT_GT(img->width, 0);
  ASSERT_GT(img->height, 0);
  ASSERT_EQ(img->stride, (int64_t(img->width) * img->bits_per_pixel + 31) / 32 * 4);
  ASSERT_EQ(img->bits.size(), size_t(img->stride) * rows);
  EXPECT_EQ(vlmr::bmp::to_argb32(*img).size(), size_t(img->width) * rows);
}

// The whole file, then cut short at every length in the headers and at
// intervals in the pixels.
void decode_every_cut(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << path;
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()};
  decode_exactly(bytes, bytes.size());
  for (size_t size = 0; size < bytes.size(); size += size < 256 ? 1 : 61) {
    SCOPED_TRACE(size);
    decode_exactly(bytes, size);
    if (testing::Test::HasFatalFailure()) return;
  }
}

class Corpus : public testing::TestWithParam<std::string> {};

TEST_P(Corpus, DecodesOrRefusesWithinBounds) { decode_every_cut(GetParam()); }

// The generated corpus, one test a file: generated_g_pal8_bmp.
INSTANTIATE_TEST_SUITE_P(BmpDecode, Corpus,
                         testing::ValuesIn(files_of(vlmr_test::generated_bmp_corpus())),
                         [](const auto& info) {
                           const fs::path path = info.param;
                           return vlmr_test::bmp_test_name(
                               "generated_" + path.parent_path().filename().string() + "_" +
                               path.filename().string());
                         });

TEST(BmpDecode, GeneratedCorpusIsThere) {
  EXPECT_FALSE(vlmr_test::generated_bmp_cases().empty())
      << "no corpus at " << vlmr_test::generated_bmp_corpus();
}

// The outside corpus, where it exists, in one test (so the list of tests
// stays the same with it or without it).
TEST(BmpDecode, OutsideCorpusDecodesOrRefusesWithinBounds) {
  VLMR_SKIP_WITHOUT_OUTSIDE_BMP_CORPUS();
  for (const std::string& path : files_of(vlmr_test::outside_bmp_corpus())) {
    SCOPED_TRACE(path);
    decode_every_cut(path);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
