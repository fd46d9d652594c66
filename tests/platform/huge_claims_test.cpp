// Tiny files that claim huge sizes: every reader that sizes storage from what
// a file says (a reference picture's header, a bitmap's header, a script's
// length and lines) checks the claim against what the file can hold before
// allocating, so each is refused at once under a tight memory limit instead
// of allocating gigabytes or dying of an allocation failure.
#include "Velmora.h"
#include "bmp_decode.h"
#include "bmp_writer.h"
#include "child_process.h"
#include "gl_window.h"
#include "script.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The 41-byte reference picture: the PNG signature, a header chunk for a
// 32767x32767 RGBA picture, and the first 8 bytes of its data chunk.
const std::string kHugeHeaderPng =
    VLMR_SOURCE_DIR "/fuzz/regressions/png/header-32767x32767-rgba.png";

// Less than the smallest claim below (a 16384x16384 RLE file's 256 MiB of
// rows), so a reader that allocated first would fail.
constexpr size_t kBitmapHeadroom = size_t{128} << 20;
// What the largest script may take to read (under AddressSanitizer too, whose
// freed blocks wait a while before their memory is used again).
constexpr size_t kScriptHeadroom = size_t{512} << 20;

// Runs `refused` in a child limited to kBitmapHeadroom more bytes: it must
// return true (the reader refused the file) and the child end within its time.
void expect_refused_within_limit(const std::function<bool()>& refused) {
  const vlmr_test::ChildResult r = vlmr_test::run_forked(
      [&] {
        vlmr_test::limit_address_space(kBitmapHeadroom);
        std::_Exit(refused() ? 0 : 1);
      },
      30);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_code, 0) << r.err;
}

// The checksum a PNG chunk ends with (CRC-32 of its type and data).
uint32_t chunk_crc(const std::string& bytes) {
  uint32_t c = 0xFFFFFFFFu;
  for (const char ch : bytes) {
    c ^= static_cast<uint8_t>(ch);
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

void put_be32(std::string& s, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) s.push_back(static_cast<char>(v >> shift));
}

// A PNG chunk: its length, type, data and checksum.
std::string png_chunk(const std::string& type, const std::string& data) {
  std::string chunk;
  put_be32(chunk, static_cast<uint32_t>(data.size()));
  chunk += type + data;
  put_be32(chunk, chunk_crc(type + data));
  return chunk;
}

// A PNG signature and header chunk for width x height at `depth` bits of
// `colour_type`, then `extra` bytes of anything.
std::string png_header(uint32_t width, uint32_t height, uint8_t depth, uint8_t colour_type,
                       size_t extra) {
  std::string header;
  put_be32(header, width);
  put_be32(header, height);
  header += std::string{static_cast<char>(depth), static_cast<char>(colour_type), 0, 0, 0};
  return "\x89PNG\r\n\x1a\n" + png_chunk("IHDR", header) + std::string(extra, '\0');
}

class HugeClaims : public ::testing::Test {
 protected:
  void SetUp() override {
    vlmr_test::use_headless_platform();
    dir_ = vlmr_test::make_temp_dir("velmora-huge-claims");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  std::string write(const std::string& name, const std::string& bytes) const {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::string copy_of(const std::string& fixture) const {
    const std::string path = dir_ + "/" + fs::path(fixture).filename().string();
    fs::copy_file(fixture, path);
    return path;
  }
  std::string dir_;
};

TEST_F(HugeClaims, BitmapFilesAreRefusedByTheirHeader) {
  // A 2x2 8-bit file whose header is then made to claim much more.
  vlmr_test::Picture picture{2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}};
  const std::string base = dir_ + "/base.bmp";
  vlmr_test::write_bmp(base, picture, 8, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF});
  std::string bytes;
  {
    std::ifstream in(base, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  auto claim = [&](const char* name, int32_t width, int32_t height, uint32_t compression) {
    std::string f = bytes;
    for (int i = 0; i < 4; ++i) {
      f[18 + i] = static_cast<char>(uint32_t(width) >> (8 * i));
      f[22 + i] = static_cast<char>(uint32_t(height) >> (8 * i));
      f[30 + i] = static_cast<char>(compression >> (8 * i));
    }
    return write(name, f);
  };
  const struct {
    const char* what;
    std::string path;
  } cases[] = {
      {"16384x16384 pixels in a few bytes", claim("rgb.bmp", 16384, 16384, vlmr::bmp::kRgb)},
      {"RLE far beyond its data", claim("rle.bmp", 16384, 16384, vlmr::bmp::kRle8)},
      {"top-down, as wide as can be", claim("wide.bmp", INT32_MAX, -1, vlmr::bmp::kRgb)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const char* name = c.path.c_str();
    expect_refused_within_limit([name] {
      HPALETTE palette = nullptr;
      return !vlmr::bmp::decode_file(name) &&
             !LoadImageA(nullptr, name, IMAGE_BITMAP, 0, 0,
                         LR_LOADFROMFILE | LR_CREATEDIBSECTION) &&
             !Velmora::LOADBMPFROMFILE(name, palette) &&
             !Velmora::BITMAPTOREGION(name, RGB(255, 0, 255), 0);
    });
  }
}

TEST_F(HugeClaims, ScriptFilesAreHeldToTheirLimits) {
  // A file that says it is a gigabyte long (sparse: it takes no disk) is
  // refused by its size; one within the size limit that is all one line is
  // read no further than the line limit.
  const std::string sparse = dir_ + "/sparse.txt";
  { std::ofstream(sparse) << "1 close\n"; }
  fs::resize_file(sparse, uintmax_t{1} << 30);
  const std::string long_line =
      write("line.txt", "1 screenshot " + std::string(size_t{8} << 20, 'a'));
  // The most lines a script may have, each an action.
  std::string lines;
  lines.reserve(size_t(vlmr::ScriptLimits::kMaxLines) * 8);
  for (int i = 0; i < vlmr::ScriptLimits::kMaxLines; ++i) lines += "1 close\n";
  const std::string most = write("most.txt", lines);
  lines.clear();
  lines.shrink_to_fit();
  const struct {
    std::string path;
    std::string error;  // empty: read
  } cases[] = {
      {sparse, sparse + ": larger than 64 MiB"},
      {long_line, long_line + ":1: line longer than 4096 characters"},
      {most, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const vlmr_test::ChildResult r = vlmr_test::run_forked(
        [&] {
          vlmr_test::limit_address_space(kScriptHeadroom);
          std::string error;
          const auto actions = vlmr::read_script_file(c.path, error);
          std::fprintf(stderr, "%s\n", actions ? "read" : error.c_str());
          std::_Exit(0);
        },
        30);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, (c.error.empty() ? "read" : c.error) + "\n");
  }
}

// Reference pictures as a visual test uses them: boxshot checks its frame 2
// against each, limited to 2 GB of address space (unless the build's
// sanitizer reserves more than that for itself). Each check fails at once,
// naming the file, and the run ends with the exit code of a failed check.
TEST_F(HugeClaims, ReferencePicturesAreRefusedByTheirHeader) {
  struct Case {
    const char* what;
    std::string path;
    const char* why;
  };
  // A 16x16 picture whose data chunk says it is 1 GiB long, with 100 bytes.
  std::string gigabyte_chunk = png_header(16, 16, 8, 2, 0);
  put_be32(gigabyte_chunk, uint32_t{1} << 30);
  gigabyte_chunk += "IDAT" + std::string(100, '\0');
  std::vector<Case> cases = {
      // A copy: a failed check writes the frame beside its reference.
      {"the 41-byte file", copy_of(kHugeHeaderPng),
       "damaged PNG data: its header's 32767x32767 pixels cannot be held in 41 bytes"},
      {"one bit a pixel in a kilobyte", write("grey1.png", png_header(32767, 32767, 1, 0, 1000)),
       "damaged PNG data: its header's 32767x32767 pixels cannot be held in 1033 bytes"},
      {"16-bit RGBA, tall", write("tall.png", png_header(1, 32767, 16, 6, 100)),
       "damaged PNG data: its header's 1x32767 pixels cannot be held in 133 bytes"},
      {"wider than a window", write("wide.png", png_header(40000, 1, 8, 2, 100)),
       "larger than 32767 pixels a side"},
      {"a data chunk claiming a gigabyte", write("chunk.png", gigabyte_chunk),
       "damaged PNG data: a chunk of 1073741824 bytes runs past the end of the file"},
  };
#if defined(__SANITIZE_ADDRESS__)
  const std::string limit = "";
#else
  const std::string limit = "ulimit -v 2000000 && ";
  // One the header check lets through (200 KiB of data could hold its 128 MiB
  // of one-bit pixels) but whose 4 GiB of RGBA memory cannot hold: refused in
  // words, not ended by an exception. (AddressSanitizer ends the process on
  // a failed allocation by design.)
  const std::string red("\xff\0\0", 3);
  cases.push_back({"more than memory holds",
                   write("big.png", png_header(32767, 32767, 1, 3, 0) + png_chunk("PLTE", red) +
                                        png_chunk("IDAT", std::string(size_t{200} << 10, '\0'))),
                   "too large to hold in memory"});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string script = write("run.txt", "2 expect " + c.path + "\n3 close\n");
    const vlmr_test::ChildResult r = vlmr_test::run_child(
        {"/bin/sh", "-c", limit + "exec \"$0\"", VLMR_BINARY_DIR "/programs/boxshot"},
        {{"VELMORA_PLATFORM", "headless"}, {"VELMORA_SCRIPT", script}}, dir_, 60);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 5) << r.err;
    EXPECT_NE(r.err.find("run.txt:1: frame 2: reference " + c.path + ": " + c.why),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("1 of 1 frame checks failed"), std::string::npos) << r.err;
  }
}

}  // namespace
